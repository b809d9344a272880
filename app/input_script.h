// Scripted input for headless runs: JSON lines, each with a time "t" in seconds of real time (or a
// "frame") and one action:
//   {"t": 1.0, "press": [0.5, 0.4]}     press the primary pointer at a screen point (fractions of width
//                                       and height from the top-left), released in the next frame
//   {"t": 2.0, "press_at": "Enemy 3"}   press at the screen projection of that node's world position
//   {"frame": 90, "tap": "StartButton"} press and release on that UI element; "Window/Element" names
//                                       an element inside a window ("LosingWindow/RestartButton")
//   {"t": 3.0, "key": "Space"}          a key pressed in that frame; a chord holds its modifiers with
//                                       it: "Ctrl+S", "Ctrl+Shift+Z", "Shift+R" (key names: engine/input)
//   {"frame": 40, "down": [0.5, 0.4]}   the pointer goes down there and stays down ...
//   {"frame": 52, "up": [0.5, 0.4]}     ... until it goes up (recordings use these; a down and an up
//                                       in one frame make a tap)
//   {"t": 1.0, "down_at": "Enemy 1"}    the pointer goes down at that node's screen position (or at the
//                                       centre of the level editor's control of that name,
//                                       "Palette/Gunner"), or at a point of the world: [x, y, z]
//   {"t": 1.2, "move": [0.6, 0.5]}      the pointer moves there, held or not (a drag)
//   {"t": 1.5, "up_at": "Palette/Gunner"}  the pointer goes up at that node, control or point
//   {"t": 1.4, "text": "Gunner 7"}      text typed in that frame (the level editor's fields)
//   {"t": 1.6, "wheel": -2}             the wheel turns that many notches (+ away from the user: nearer)
//   {"t": 9.0, "autoplay": true}        from here on the bot plays (as --autoplay) wherever the
//                                       script leaves a frame empty
// Blank lines and lines starting with # are skipped. A line holds one JSON object with one time and one
// action and nothing else; times (and frames) never go back from one line to the next.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/data.h"
#include "engine/input/input.h"

namespace app {

// The longest run a script or --frames asks for: a million seconds (11.5 days) at 60 frames a second.
inline constexpr double kLatestScriptSecond = 1e6;
inline constexpr long long kLastScriptFrame = 60'000'000;

struct ScriptAction {
  enum class Kind { Press, PressAt, Tap, Key, Down, Up, Autoplay, DownAt, UpAt, Move, Text, Wheel };
  int line = 0;           // 1-based line in the file, for messages
  double t = -1;          // seconds; < 0 when given as a frame
  long long frame = -1;   // frame number (the first frame is 1); < 0 when given as a time
  Kind kind = Kind::Press;
  glm::dvec2 point{0};    // Press, Down, Up: fractions of the screen (double: a recording replays to the pixel); Wheel: x notches
  std::string name;       // PressAt / Tap / DownAt / UpAt: node or UI element; Key: the chord as written; Text: the text
  engine::Key key = engine::Key::Space;
  std::vector<engine::Key> modifiers;  // Key: held with it
  std::optional<glm::dvec3> world;     // DownAt / UpAt: a point of the world instead of a name
};

class InputScript {
public:
  // Reads the file; on failure returns nullopt with the problem added ("FILE:LINE: what is wrong").
  static std::optional<InputScript> load(const std::string& path, engine::Problems& problems);
  static std::optional<InputScript> parse(const std::string& text, const std::string& source,
                                          engine::Problems& problems);

  // Where the names point: a node's screen position in pixels, a UI element's centre in pixels.
  // nullopt means "no such name in the scene".
  std::function<std::optional<glm::vec2>(const std::string&)> locateNode;
  std::function<std::optional<glm::vec2>(const std::string&)> locateUi;
  std::function<std::optional<glm::vec2>(const glm::vec3&)> locateWorld;  // a world point's pixel

  // Fills the snapshot of the coming frame (frame number and its start time in seconds). Returns false,
  // with the problem added, when an action cannot be carried out.
  bool apply(long long frame, double seconds, glm::vec2 screen, engine::InputSnapshot& snapshot,
             engine::Problems& problems);

  bool finished() const { return next_ >= actions_.size() && !releasePending_; }
  bool botPlays() const { return botPlays_; }  // an "autoplay" line has been reached
  const std::vector<ScriptAction>& actions() const { return actions_; }

private:
  std::vector<ScriptAction> actions_;
  std::string source_;
  std::size_t next_ = 0;
  bool releasePending_ = false;
  bool botPlays_ = false;
  glm::vec2 releaseAt_{0};
};

}  // namespace app
