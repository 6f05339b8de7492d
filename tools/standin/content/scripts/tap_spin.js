// Widget script: tapping the disc named "half" spins it once and makes it
// grow a little and shrink back; a tap while it spins is ignored.
(function () {
  var spinning = false;
  Numiko.on("touchesBegan", function (touches) {
    if (spinning || !hitElement("half", touches[0])) return;
    spinning = true;
    animateElement("half", cc.Sequence.create(
      cc.Spawn.create(cc.RotateBy.create(0.6, 360),
                      cc.Sequence.create(cc.ScaleBy.create(0.3, 1.15), cc.ScaleBy.create(0.3, 1 / 1.15))),
      cc.CallFunc.create(function () { spinning = false; })));
  });
})();
