#include "game/content/figure_looks.h"

#include <cmath>

#include "engine/render/render.h"

namespace Quorral::content {

engine::HumanoidShape figureShape(FigureKind kind) {
  engine::HumanoidShape s;
  switch (kind) {
    case FigureKind::Hero:
      s.colour = {0.2f, 0.45f, 0.85f, 1.0f};
      break;
    case FigureKind::Enemy:
      s.bulk = 1.1f;
      s.colour = {0.85f, 0.3f, 0.22f, 1.0f};
      break;
    case FigureKind::Walker:
      s.bulk = 1.0f;
      s.colour = {0.3f, 0.68f, 0.32f, 1.0f};
      break;
    case FigureKind::Chaser:
      s.height = 1.85f;
      s.bulk = 0.9f;
      s.colour = {0.88f, 0.22f, 0.62f, 1.0f};
      break;
    case FigureKind::Gunner:
      s.bulk = 1.05f;
      s.colour = {0.95f, 0.6f, 0.15f, 1.0f};
      break;
    case FigureKind::Boss:
      s.height = 2.4f;
      s.bulk = 1.35f;
      s.headScale = 0.9f;
      s.colour = {0.55f, 0.25f, 0.7f, 1.0f};
      break;
  }
  return s;
}

namespace {

// Places a mesh under a bone or another prop. The position is local to that parent, so nested
// props such as the hat's crown move with the piece they sit on.
engine::Node* prop(engine::Node* bone, const char* name, engine::MeshData mesh, const glm::vec4& colour,
                   const glm::vec3& at) {
  engine::Node* n = bone->scene().createNode(name, bone);
  n->setLocalPosition(at);
  n->addComponent<engine::MeshRenderer>(engine::makeMesh(std::move(mesh)), colour);
  return n;
}

engine::Node* addGun(engine::Humanoid& figure, float size) {
  // Combines body scale and gun size: a boss 2.4 tall with size 1.3 gets 2.4 / 1.8 * 1.3, about
  // 1.73.
  const float s = figure.shape.height / 1.8f * size;
  engine::Node* hand = figure.bone(engine::HumanBone::HandR);
  const glm::vec4 steel{0.18f, 0.18f, 0.2f, 1.0f};
  // The barrel runs down the hand's -Y: along the arm, so an arm held forward aims the gun forward.
  engine::Node* gun = prop(hand, "Gun", engine::boxMesh({0.07f * s, 0.42f * s, 0.09f * s}), steel, {0, -0.2f * s, 0});
  prop(gun, "Grip", engine::boxMesh({0.06f * s, 0.08f * s, 0.16f * s}), steel, {0, 0.14f * s, 0.08f * s});
  engine::Node* muzzle = figure.root->scene().createNode("Muzzle", gun);
  // Added to the gun's own offset of 0.2 s, this puts the muzzle 0.43 s down from the hand.
  muzzle->setLocalPosition({0, -0.23f * s, 0});
  return muzzle;
}

}  // namespace

FigureProps addFigureProps(engine::Humanoid& figure, FigureKind kind) {
  FigureProps p;
  const float s = figure.shape.height / 1.8f;
  const float head = 0.14f * s * figure.shape.headScale;
  engine::Node* headBone = figure.bone(engine::HumanBone::Head);
  const float headCentre = 0.1f * s;
  if (kind == FigureKind::Hero) {
    const glm::vec4 leather{0.45f, 0.28f, 0.12f, 1.0f};
    p.hat = prop(headBone, "Hat", engine::cylinderMesh(head * 2.1f, 0.025f * s, 20), leather, {0, headCentre + head * 0.6f, 0});
    prop(p.hat, "Crown", engine::cylinderMesh(head * 0.85f, head * 0.8f, 16), leather, {0, head * 0.4f, 0});
  } else if (kind == FigureKind::Walker) {
    const glm::vec4 khaki{0.55f, 0.5f, 0.28f, 1.0f};
    p.hat = prop(headBone, "Cap", engine::sphereMesh(head * 1.05f, 14, 8), khaki, {0, headCentre + head * 0.35f, 0});
    prop(figure.bone(engine::HumanBone::Chest), "Backpack", engine::boxMesh({0.3f * s, 0.34f * s, 0.16f * s}), khaki,
         {0, 0, 0.17f * s});
  } else if (kind == FigureKind::Chaser) {
    const glm::vec4 bone{0.95f, 0.92f, 0.8f, 1.0f};
    for (float side : {-1.0f, 1.0f}) {
      engine::Node* horn = prop(headBone, "Horn", engine::capsuleMesh(head * 0.18f, head * 1.1f, 8), bone,
                                {side * head * 0.6f, headCentre + head * 0.85f, 0});
      horn->setLocalEulerDegrees({0, 0, -side * 30.0f});
    }
  } else if (kind == FigureKind::Gunner || kind == FigureKind::Boss) {
    // Big enough to tell a gunner by at fifty pixels tall.
    p.muzzle = addGun(figure, kind == FigureKind::Boss ? 1.7f : 1.45f);
    p.gun = p.muzzle->parent();
    if (kind == FigureKind::Boss)
      p.hat = prop(headBone, "Helmet", engine::cylinderMesh(head * 1.08f, head * 0.75f, 16), {0.15f, 0.15f, 0.18f, 1.0f},
                   {0, headCentre + head * 0.55f, 0});
  }
  return p;
}

WarningSign addWarningSign(engine::Humanoid& figure, float foot) {
  const float s = figure.shape.height / 1.8f;
  const float r = 0.34f * s;  // the disc's radius
  engine::Scene& scene = figure.root->scene();
  WarningSign sign;
  sign.container = scene.createNode("Warning", figure.root);
  sign.container->setLocalPosition({0, figure.shape.height + foot, 0});
  sign.container->setLocalScale(glm::vec3(0.0f));
  sign.face = scene.createNode("Face", sign.container);
  sign.height = 2.6f * r;
  // Lit like a lamp, so it reads in shadow and against the sky; the disc stands upright facing +Z
  // and -Z alike, the mark stands out of both faces.
  auto glowing = [](engine::Node* n) {
    auto* m = n->getComponent<engine::MeshRenderer>();
    m->material().emission = 0.85f;
    m->castShadows = false;
    return n;
  };
  const glm::vec3 centre(0, 1.3f * r, 0);
  engine::Node* disc = glowing(prop(sign.face, "Disc", engine::cylinderMesh(r, 0.05f * s, 20), {1.0f, 0.82f, 0.1f, 1.0f}, centre));
  disc->setLocalEulerDegrees({90, 0, 0});
  const glm::vec4 red{0.9f, 0.08f, 0.05f, 1.0f};
  glowing(prop(sign.face, "Bar", engine::boxMesh({0.1f * s, 0.3f * s, 0.1f * s}), red, centre + glm::vec3(0, 0.07f * s, 0)));
  glowing(prop(sign.face, "Dot", engine::boxMesh({0.1f * s, 0.1f * s, 0.1f * s}), red, centre + glm::vec3(0, -0.19f * s, 0)));
  // The countdown: twelve marks round the rim, lit one after another from the top, clockwise.
  constexpr int MARKS = 12;
  for (int i = 0; i < MARKS; ++i) {
    const float a = glm::radians(90.0f + 30.0f * static_cast<float>(i));  // clockwise as the player sees it
    const glm::vec3 at = centre + glm::vec3(std::cos(a), std::sin(a), 0) * (1.2f * r);
    engine::Node* mark = glowing(prop(sign.face, "Countdown", engine::boxMesh({0.1f * s, 0.05f * s, 0.07f * s}), red, at));
    mark->setLocalEulerDegrees({0, 0, glm::degrees(a) - 90.0f});
    mark->setActive(false);
    sign.ring.push_back(mark);
  }
  return sign;
}

}  // namespace Quorral::content
