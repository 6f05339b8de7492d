// Widget script: each tap on the picture named "plus" adds a quarter to the
// counter text named "count" (0/4 ... 4/4, then again from 0/4) and gives
// the picture a small bounce (relative to the size the page gave it).
(function () {
  var quarters = 0;
  var bouncing = false;
  Numiko.on("touchesBegan", function (touches) {
    if (!hitElement("plus", touches[0])) return;
    quarters = (quarters + 1) % 5;
    var count = getElement("count");
    if (count) count.setString(quarters + "/4");
    if (!bouncing) {
      // One bounce at a time, so quick taps never leave the picture resized.
      bouncing = true;
      animateElement("plus", cc.Sequence.create(cc.ScaleBy.create(0.1, 1.2), cc.ScaleBy.create(0.1, 1 / 1.2),
                                                cc.CallFunc.create(function () { bouncing = false; })));
    }
    sendToProgram("quarters " + quarters);
  });
})();
