// Animation data files: clips and controllers under data/animation/ (format in docs/animation.md).
//
//   engine::AnimationLibrary library;
//   engine::Problems problems;
//   auto controller = library.controller("data/animation/hero.controller.json", problems);
//   if (!controller) { /* problems: each names its file, the place in it and what is wrong */ }
//
// A controller names its clips; they are read from the clips/ folder beside it ("hero_run" is
// clips/hero_run.json). The library keeps what it has read, so every figure shares one copy.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>

#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/data/data.h"

namespace engine {

// Parsers of one file's text; `source` names the file in problems. On failure they return null with
// every problem found added.
std::shared_ptr<Clip> parseClip(const std::string& text, const std::string& source, Problems& problems);
// The clip a state names, or null with the problem reported: at `key` of `state` when the name leads
// to no clip, and the clip file's own problems beside it.
using ClipResolver = std::function<std::shared_ptr<const Clip>(const std::string& name, DataReader& state,
                                                               std::string_view key)>;
std::shared_ptr<Controller> parseController(const std::string& text, const std::string& source,
                                            const ClipResolver& clips, Problems& problems);

class AnimationLibrary {
public:
  // A file read once; null when it cannot be read, with its problems added the first time only, so a
  // broken file that many levels name is listed once.
  std::shared_ptr<const Clip> clip(const std::string& path, Problems& problems);
  std::shared_ptr<const Controller> controller(const std::string& path, Problems& problems);

private:
  std::set<std::string> broken_;
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::map<std::string, std::shared_ptr<const Controller>> controllers_;
};

}  // namespace engine
