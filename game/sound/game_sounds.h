// GameSounds: what the game sounds like. It only listens: it binds to the game's components as they
// start and plays a sound for what their events say happened (a throw, a catch, a blast, a coin),
// and hears the physics world's contacts for blows and bodies landing, loud by their speed. It keeps
// the loops (the swing, a helicopter's rotor, a bomb's fuse, the music) and applies the stored sound
// setting to the audio service. Buttons and switches sound their own taps (game/ui/).
//
//   scene.createNode("Sounds")->addComponent<GameSounds>();   // first in a scene: it hears what starts after it
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "game/player/blows.h"

namespace engine {
struct Collision;
}

namespace Quorral {

class Lasso;

class GameSounds : public engine::Component {
public:
  static constexpr float SWING_SPEED = 20;          // metres per second of the held body at the swing's normal pitch
  static constexpr float LOUDEST_IMPACT = 14;       // metres per second above the quietest blow that is loudest
  static constexpr float COIN_PITCH_STEP = 0.06f;   // each coin of a claim a little higher

  void onAttach() override;
  void afterUpdate() override;
  void onDestroy() override;

private:
  engine::Audio& audio();
  void bind(engine::Component& c);
  template <class F>
  void keep(engine::Component& owner, F&& listen);
  void playAt(const char* sound, const engine::Node& at);  // at the node's place now
  void setMusic(const std::string& name);
  void loopOn(engine::Node& node, const char* sound);  // a loop that moves with the node while it lasts
  void endLoopOn(engine::Node& node);
  void Lasso_OnRotating(Lasso& lasso, bool rotating);
  void Physics_OnContact(const engine::Collision& collision);

  engine::OwnedSubscriptions bound;
  struct Loop {
    engine::Ref<engine::Node> node;
    const char* sound;
    engine::Voice voice;
  };
  std::vector<Loop> loops;
  engine::Subscription starting, contacts;
  engine::Ref<Lasso> swingingLasso;
  engine::Voice swing;
  glm::vec3 swingLast{0};
  bool swingMeasured = false;
  std::string music;  // the tune wanted now ("" for none)
  engine::Voice musicVoice;
  BlowReader blows;
};

}  // namespace Quorral
