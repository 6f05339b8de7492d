// Widget script: touching the element named "star" makes it jump, spin and
// land again; a touch while it moves is ignored.
(function () {
  var busy = false;

  Numiko.on("touchesBegan", function (touches) {
    if (busy || !hitElement("star", touches[0])) return;
    busy = true;
    animateElement("star", cc.Sequence.create(
      cc.Spawn.create(
        cc.Sequence.create(cc.MoveBy.create(0.25, cc.p(0, 60)), cc.MoveBy.create(0.25, cc.p(0, -60))),
        cc.Sequence.create(cc.ScaleTo.create(0.25, 1.3), cc.ScaleTo.create(0.25, 1.0)),
        cc.RotateBy.create(0.5, 360)),
      cc.CallFunc.create(function () { busy = false; })));
  });
})();
