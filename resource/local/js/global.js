// Shared script of dynamic pages. The page runs it before the map lines and
// the widget code of a step, then forwards its events to `Numiko`.
//
// Widget code registers handlers with Numiko.on(event, fn); events are
// "enter", "enterTransitionDidFinish", "update" (dt), "draw", "exit",
// "accelerate" (data {x, y, z, timestamp}), "touchesBegan", "touchesMoved" and
// "touchesEnded" (an array of touches {x, y, id} in screen coordinates,
// origin bottom-left).

var __name_tag_map = {};
var __name_img_map = {};
var __max_element_tag = 0;
var __originX = 0;

var PAGE_LAYER_TAG = 11223344;
var DESIGN_HEIGHT = 768;

var Numiko = (function () {
  var handlers = {};

  function dispatch(event, arg) {
    var list = handlers[event];
    if (!list) return;
    // A failing handler is reported and does not keep the others from running.
    for (var i = 0; i < list.length; i++) {
      try {
        list[i](arg);
      } catch (e) {
        cc.log("global.js: " + event + " handler failed: " + e +
               (e && e.lineNumber ? " (line " + e.lineNumber + ")" : ""));
      }
    }
  }

  return {
    on: function (event, fn) {
      if (typeof fn !== "function") throw new TypeError("Numiko.on needs a function for " + event);
      (handlers[event] = handlers[event] || []).push(fn);
    },
    off: function (event, fn) {
      var list = handlers[event];
      if (!list) return;
      handlers[event] = list.filter(function (f) { return f !== fn; });
    },
    enter: function () { dispatch("enter"); },
    enterTransitionDidFinish: function () { dispatch("enterTransitionDidFinish"); },
    update: function (dt) { dispatch("update", dt); },
    draw: function () { dispatch("draw"); },
    exit: function () { dispatch("exit"); },
    didAccelerate: function (data) { dispatch("accelerate", data); },
    touchesBegan: function (touches) { dispatch("touchesBegan", touches); },
    touchesMoved: function (touches) { dispatch("touchesMoved", touches); },
    touchesEnded: function (touches) { dispatch("touchesEnded", touches); }
  };
})();

// The page layer of the current dynamic page, or null.
function getPageLayer() {
  var scene = __getCppCurrentScene();
  return scene ? scene.getChildByTag(PAGE_LAYER_TAG) : null;
}

// The element with the given name, or null.
function getElement(name) {
  var tag = __name_tag_map[name];
  var layer = getPageLayer();
  if (tag === undefined || !layer) return null;
  return layer.getChildByTag(tag);
}

// The picture file of an image element, or null.
function getElementImage(name) {
  return __name_img_map.hasOwnProperty(name) ? __name_img_map[name] : null;
}

// Layout space is 1024 wide with the origin at the top left; the screen has
// its origin at the bottom left and the layout centred in it.
function layoutToScreen(x, y) {
  return cc.p(__originX + x, DESIGN_HEIGHT - y);
}

function screenToLayout(x, y) {
  return cc.p(x - __originX, DESIGN_HEIGHT - y);
}

function screenToPage(x, y) {
  var layer = getPageLayer();
  return layer ? layer.convertToNodeSpace(cc.p(x, y)) : cc.p(x, y);
}

function showElement(name) {
  var e = getElement(name);
  if (e) e.setVisible(true);
  return e;
}

function hideElement(name) {
  var e = getElement(name);
  if (e) e.setVisible(false);
  return e;
}

// Moves an element's anchor to a layout position, at once or over duration s.
function moveElementTo(name, x, y, duration) {
  var e = getElement(name);
  if (!e) return null;
  var s = layoutToScreen(x, y);
  var p = screenToPage(s.x, s.y);
  if (duration > 0) e.runAction(cc.MoveTo.create(duration, p));
  else e.setPosition(p);
  return e;
}

// Moves an element by a layout offset (y grows downwards, as in the layout).
function moveElementBy(name, dx, dy, duration) {
  var e = getElement(name);
  if (!e) return null;
  if (duration > 0) e.runAction(cc.MoveBy.create(duration, cc.p(dx, -dy)));
  else e.setPosition(e.getPositionX() + dx, e.getPositionY() - dy);
  return e;
}

// Puts an element's anchor under a screen point (a finger, for dragging).
function placeElementAtScreen(name, x, y) {
  var e = getElement(name);
  if (e) e.setPosition(screenToPage(x, y));
  return e;
}

// Runs an action on an element; returns the action, or null without element.
function animateElement(name, action) {
  var e = getElement(name);
  if (!e || !action) return null;
  return e.runAction(action);
}

// Whether a touch (screen coordinates) falls on a visible element.
function hitElement(name, touch) {
  var e = getElement(name);
  if (!e || !e.isVisible() || !touch) return false;
  return cc.rectContainsPoint(e.boundingBox(), screenToPage(touch.x, touch.y));
}

// The name of the topmost visible named element under a touch, or null.
function elementAt(touch) {
  var best = null, bestZ = -Infinity;
  for (var name in __name_tag_map) {
    if (!__name_tag_map.hasOwnProperty(name) || !hitElement(name, touch)) continue;
    var z = getElement(name).getZOrder();
    if (z >= bestZ) { best = name; bestZ = z; }
  }
  return best;
}

function sendToProgram(text) {
  __sendDataToCpp(String(text));
}
