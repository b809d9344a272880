#include "app/demos.h"
namespace demos {
void buildAnimation(engine::Scene&) {}
}  // namespace demos
