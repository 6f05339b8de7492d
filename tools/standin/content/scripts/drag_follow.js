// Widget script: the image element named "ball" follows a finger that
// starts on it; when it is let go the program is told where it landed.
(function () {
  var finger = null;

  Numiko.on("touchesBegan", function (touches) {
    for (var i = 0; i < touches.length; i++) {
      if (finger === null && hitElement("ball", touches[i])) {
        finger = touches[i].id;
        var ball = getElement("ball");
        ball.setScale(1.1);
      }
    }
  });

  Numiko.on("touchesMoved", function (touches) {
    for (var i = 0; i < touches.length; i++) {
      if (touches[i].id === finger) placeElementAtScreen("ball", touches[i].x, touches[i].y);
    }
  });

  Numiko.on("touchesEnded", function (touches) {
    for (var i = 0; i < touches.length; i++) {
      if (touches[i].id !== finger) continue;
      finger = null;
      var ball = getElement("ball");
      ball.setScale(1.0);
      var p = screenToLayout(touches[i].x, touches[i].y);
      sendToProgram("ball " + Math.round(p.x) + "," + Math.round(p.y));
    }
  });
})();
