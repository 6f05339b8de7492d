// Widget script: the elements of this page have quotes and a backslash in
// their names; tapping the pie slides it along and tells the program which
// picture it shows.
(function () {
  var name = 'Mia\'s "favourite" pie\\slice';
  var moved = false;
  Numiko.on("touchesBegan", function (touches) {
    if (!hitElement(name, touches[0])) return;
    moveElementBy(name, moved ? -200 : 200, 0, 0.4);
    moved = !moved;
    sendToProgram("pie " + getElementImage(name));
  });
})();
