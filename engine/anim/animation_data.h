// Animation data files: clips and controllers under data/animation/ (format in docs/animation.md).
//
//   engine::AnimationLibrary library;
//   std::string error;
//   auto controller = library.controller("data/animation/hero.controller.json", error);
//   if (!controller) { /* error: every problem, one a line, each "FILE: PLACE: what is wrong" */ }
//
// A controller names its clips; they are read from the clips/ folder beside it ("hero_run" is
// clips/hero_run.json). The library keeps what it has read, so every figure shares one copy.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"

namespace engine {

// Parsers of one file's text; `source` names the file in messages. On failure they return null and
// `error` holds every problem found, one a line.
std::shared_ptr<Clip> parseClip(const std::string& text, const std::string& source, std::string& error);
using ClipResolver = std::function<std::shared_ptr<const Clip>(const std::string& name, std::string& error)>;
std::shared_ptr<Controller> parseController(const std::string& text, const std::string& source,
                                            const ClipResolver& clips, std::string& error);

class Problems;

class AnimationLibrary {
public:
  std::shared_ptr<const Clip> clip(const std::string& path, std::string& error);
  std::shared_ptr<const Controller> controller(const std::string& path, std::string& error);
  // The same, adding the file's problems (each naming its own file and place) to `problems`.
  std::shared_ptr<const Controller> controller(const std::string& path, Problems& problems);

private:
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::map<std::string, std::shared_ptr<const Controller>> controllers_;
};

}  // namespace engine
