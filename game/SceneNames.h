#pragma once
// The names the game makes for its scene objects from counters ("Effect_7",
// "UnitModel3/0"): a map, a unit or an effect file may give its own objects
// any name, and the engine refuses a second object of a name it holds.
#include <string>

namespace Ogre {
class SceneManager;
}  // namespace Ogre

// Whether the name is taken: by a node, a node animation or a movable object
// of any kind in the scene, or by a material in any resource group. With a
// null scene only the materials are looked at.
bool IsSceneNameTaken(const Ogre::SceneManager* scene, const std::string& name);
