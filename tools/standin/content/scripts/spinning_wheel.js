// Widget script: the element named "wheel" turns steadily while the page is
// shown, and the element named "hint" blinks until the wheel is touched.
(function () {
  var turning = true;

  Numiko.on("enter", function () {
    animateElement("hint", cc.RepeatForever.create(cc.Sequence.create(
      cc.FadeOut.create(0.6), cc.FadeIn.create(0.6))));
  });

  Numiko.on("update", function (dt) {
    var wheel = getElement("wheel");
    if (wheel && turning) wheel.setRotation((wheel.getRotation() + 90 * dt) % 360);
  });

  Numiko.on("touchesBegan", function (touches) {
    if (!hitElement("wheel", touches[0])) return;
    turning = !turning;
    var hint = getElement("hint");
    if (hint) {
      hint.stopAllActions();
      hint.setOpacity(255);
      hideElement("hint");
    }
  });
})();
