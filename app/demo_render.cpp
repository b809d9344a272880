#include "app/demos.h"
namespace demos {
void buildRender(engine::Scene&) {}
}  // namespace demos
