// Widget script: each tap on the picture named "plus" adds a quarter to the
// counter text named "count" (0/4 ... 4/4, then again from 0/4) and gives
// the picture a small bounce.
(function () {
  var quarters = 0;
  Numiko.on("touchesBegan", function (touches) {
    if (!hitElement("plus", touches[0])) return;
    quarters = (quarters + 1) % 5;
    var count = getElement("count");
    if (count) count.setString(quarters + "/4");
    animateElement("plus", cc.Sequence.create(cc.ScaleTo.create(0.1, 1.2), cc.ScaleTo.create(0.1, 1.0)));
    sendToProgram("quarters " + quarters);
  });
})();
