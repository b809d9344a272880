// The player's side as the enemies meet it, declared here so that the enemies need not know the
// player's folder above them: Prey is the character (a bullet or an enemy's touch kills it), LooseProp
// a prop the lasso can throw (a bomb's blast pushes it). Character and DynamicObject are the one kind
// of each.
//
//   if (auto* prey = other.getComponentInParent<Prey>()) prey->Kill();
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class Prey : public engine::Component {
public:
  virtual void Kill() = 0;
};

class LooseProp : public engine::Component {};

}  // namespace Quorral
