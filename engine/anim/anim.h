// Animation: skeletons whose bones are scene nodes, keyframed clips, and the animator that runs a
// state machine of clips (bool, int and trigger parameters addressed by name hashes, transitions with
// conditions, exit times and cross-fades, layers with weights and bone masks) in the engine's animate
// phase. Figures are built procedurally (humanoid.h) and can switch to physics ragdolls (ragdoll.h).
//
//   engine::AnimationLibrary library;                      // data/animation/*.json, shared clips
//   auto controller = library.controller(path, error);
//   auto* animator = figureRoot->addComponent<engine::Animator>();
//   animator->setup(controller, skeleton);
//   animator->setBool(engine::parameterId("Running"), true);  // hash once, keep the id
#pragma once

#include "engine/anim/animation_data.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/controller.h"
#include "engine/anim/parameter_hash.h"
#include "engine/anim/skeleton.h"
