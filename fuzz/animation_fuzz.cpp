// The animation readers: a clip, and a controller whose clips are tiny fixed poses.
#include "engine/anim/animation_data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::text(data, size);
  engine::Problems problems;
  engine::parseClip(text, "clips/fuzz.json", problems);
  static const auto pose =
      engine::parseClip(R"({"length": 1, "rotations": {"arm": [[0, 10, 0, 0]]}})", "pose.json", problems);
  engine::ClipResolver clips = [](const std::string& name, engine::DataReader& state,
                                  std::string_view key) -> std::shared_ptr<const engine::Clip> {
    if (name.size() > 8) {
      state.fail(key, "no clip " + name);
      return nullptr;
    }
    return pose;
  };
  engine::parseController(text, "fuzz.controller.json", clips, problems);
  return 0;
}
