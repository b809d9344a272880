// The game's screens demo (--demo screens): the game window, the victory window and the losing window
// in turn over the sandbox, driven as the game controller drives them, so their look can be judged
// in a window or a screenshot without playing a level:
//   0-2.5 s   ready: level numbers on the bar, the start button
//   2.5-7 s   playing: the label fades in, the bar fills with its marker, a "+50" pops at 5 s
//   7-12 s    won: fireworks, the victory window after its delay, coins flying into the counter
//   12-16 s   lost: the losing window after its delay; then it starts again
#include "app/demos.h"

#include <cmath>
#include <cstdio>

#include "engine/render/render.h"
#include "game/content/data_folder.h"
#include "game/content/game_screen.h"
#include "game/content/particle_effects.h"
#include "game/flow/scene_ui.h"
#include "game/ui/game_window.h"
#include "game/ui/losing_window.h"
#include "game/ui/my_button.h"
#include "game/ui/victory_window.h"

namespace demos {

namespace {

using namespace Quorral;

class ScreensDriver : public engine::Component {
public:
  engine::Ref<SceneUI> ui;
  engine::Ref<engine::ParticleSystem> fireworks;

  void update() override {
    const double t = std::fmod(time().unscaledTime, 16.0);
    const int phase = t < 2.5 ? 0 : t < 7 ? 1 : t < 12 ? 2 : 3;
    if (phase != shown) enter(phase);
    if (phase == 1) {
      const float progress = static_cast<float>((t - 2.5) / 4.5 * 80.0);
      ui->GameWindow()->UpdateProgressBar(LevelProgress{progress, 0, 100});
      if (!popped && t >= 5) {
        popped = true;
        ui->GameWindow()->ShowAddedCoins(50);
        ui->VictoryWindow()->AddCoins(50);
      }
    }
  }

private:
  void enter(int phase) {
    shown = phase;
    GameWindow* game = ui->GameWindow();
    switch (phase) {
      case 0:
        ui->LosingWindow()->Enable(false);
        fireworks->stop();
        fireworks->node().setActive(false);
        game->StartButton()->Enable(true);
        game->Enable(true);
        popped = false;
        break;
      case 1:
        game->StartButton()->Enable(false);
        game->ShowLevelNumber();
        break;
      case 2:
        fireworks->node().setActive(true);
        fireworks->play();
        game->Enable(false);
        ui->VictoryWindow()->Enable(true);
        break;
      case 3:
        fireworks->stop();
        ui->VictoryWindow()->Enable(false);
        ui->LosingWindow()->Enable(true);
        break;
    }
  }

  int shown = -1;
  bool popped = false;
};

}  // namespace

void buildScreens(engine::Scene& scene) {
  auto* driver = scene.createNode("ScreensDriver")->addComponent<ScreensDriver>();
  driver->ui = content::buildGameScreen(scene, {1.0f, 1.0f});
  engine::Camera* camera = engine::Camera::main(scene);
  engine::Node* fx = scene.createNode("Fireworks", camera ? &camera->node() : nullptr);
  fx->setLocalPosition({0, 3.5f, -16});
  engine::Problems problems;
  auto shipped = content::loadParticleEffects(content::dataPath("effects"), problems);
  if (!shipped) std::fprintf(stderr, "demo screens: %s\n", problems.text().c_str());
  driver->fireworks =
      fx->addComponent<engine::ParticleSystem>(shipped ? shipped->fireworks : engine::ParticleSettings{});
}

}  // namespace demos
