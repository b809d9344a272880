// UI demo: a small screen canvas that shows the UI at work: a panel with a title, a label, a button
// that counts its taps, a bar that fills and empties, a coin, a hand and a group that fades in and out.
//
//   engine::buildUiDemo(scene.root());   // from any scene builder; works headless and windowed
#pragma once

#include "engine/core/node.h"

namespace engine {

class Canvas;

Canvas* buildUiDemo(Node& canvasParent);

}  // namespace engine
