// Reading "unit.xml", the display tables and the per-map creature lists.
#include "units/UnitManager.h"

#include "game/DataFiles.h"
#include "game/GameLog.h"
#include "game/PlayerRecord.h"
#include "terrain/CoverageMap.h"
#include "units/Attribute.h"
#include "units/UnitNumbers.h"
#include "units/UnitPartDef.h"

#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSkeletonManager.h>
#include <OgreTextureManager.h>
#include <tinyxml.h>

#include <functional>
#include <set>

// Reads unit data from XML files and uses it to preload or unload creature resources. ReadUnitXml
// fills templates that already exist with text, attribute slots, stats, costs and unlock state.
// The display tables map creature ids to names. ReadCreatureList picks the mob or npc format from
// a list file's name, loads the matching table on first need, and returns the table values for the
// list's ids. PreloadCreatureFile passes those values as template names to
// PreloadTemplateResources or UnloadTemplateResources, which work on each template's part meshes,
// skeletons and textures. Each Load method reads its file through ReadDataFile and hands the text
// to its Read method.
static_assert(kUnlockIndexNone == kUnlockSlots, "unit types get one unlock flag each");

namespace {

// A creature list's kind from its name: "mob_..." or "npc_...".
struct CreatureListKind {
  // The text before the first underscore of a list file's name that selects this kind.
  const char* prefix;
  // The element that must be the document's first of this name; the items are its children.
  const char* topElement;
  const char* itemElement;
  // The item attribute that holds the id looked up in the kind's name table.
  const char* idAttribute;
};
const CreatureListKind kMobList = {"mob", "Units", "Unit", "CritterId"};
const CreatureListKind kNpcList = {"npc", "npc_accounts", "npc_account", "npc_id"};

// The resource group where creature list files must exist and where part resources are loaded and
// unloaded.
const char* const kCreatureGroup = "General";

}  // namespace

// If the file cannot be read, ReadDataFile has already logged it, and no template changes.
void CGAUnitManager::LoadUnitXml(const std::string& file) {
  std::string text;
  if (ReadDataFile(file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, text))
    ReadUnitXml(text, file);
}

// No template is created here: a unit element whose id names no template is skipped without a log.
void CGAUnitManager::ReadUnitXml(const std::string& text, const std::string& file) {
  TiXmlDocument document;
  if (!ParseDataXml(document, text, file)) return;
  const TiXmlElement* root = document.RootElement();
  if (!root) return;
  // Counts only units that matched a template, so a unit's unlock index is its position among the
  // known units in file order.
  int counter = 0;
  for (const TiXmlElement* e = root->FirstChildElement("unit"); e; e = e->NextSiblingElement("unit")) {
    UnitTemplate* t = GetUnitTemplate(XmlAttr(e, "id"));
    if (!t) continue;
    for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
      if (child->ValueStr() == "text") {
        // A missing or empty text element keeps the text the template already had.
        if (child->GetText() && *child->GetText()) t->text = child->GetText();
      } else if (child->ValueStr() == "att") {
        // A slot number outside the 18 slots would write past them.
        const int slot = XmlInt(child, "type", file, -1);
        // A missing type reads as the default -1. Like type "18", it logs and skips only this att
        // element.
        if (!CGAAttribute::IsSlot(slot)) {
          GameLog(XmlWhere(file, child) + "unit " + t->Name + ": att type \"" + XmlAttr(child, "type") +
                  "\" is not a slot (0 to 17); ignored");
          continue;
        }
        // The entries keep file order. BuildUnit applies them after the base stats, so an att
        // entry overrides a base value in the same slot.
        t->attributes.emplace_back(slot, XmlInt(child, "value", file));
      }
    }
    // The template keeps its lock_0 unless the element carries the attribute.
    if (const char* lock = e->Attribute("lock_0")) t->lock_0 = lock;
    t->name = XmlAttr(e, "name");
    t->icon = XmlAttr(e, "icon");
    t->type = XmlInt(e, "type", file);
    t->hp = XmlInt(e, "hp", file);
    t->price = XmlInt(e, "price", file);
    t->need = XmlAttr(e, "need");
    t->release_dis = XmlInt(e, "release_dis", file);
    t->attack_time = XmlInt(e, "attack_time", file);
    t->attack_value = XmlInt(e, "attack_value", file);
    t->cooldownLeft = 0;
    t->ready = XmlInt(e, "ready", file);
    t->radius = XmlReal(e, "radius", file);
    t->speed = XmlReal(e, "speed", file);
    t->gold = TruncateToInt(XmlReal(e, "gold", file));
    // Read as 0: a negative cost would pay the player for a purchase.
    for (const auto& cost : {std::make_pair("price", &t->price), std::make_pair("unlock gold", &t->gold)})
      if (*cost.second < 0) {
        GameLog(XmlWhere(file, e) + "unit " + t->Name + ": negative " + cost.first + " " +
                std::to_string(*cost.second) + " read as 0");
        *cost.second = 0;
      }
    // Only the first 50 known types have an unlock flag; later ones share
    // index 50 and keep the unlocked state they had.
    t->index = counter;
    if (counter < kUnlockSlots) {
      // A nonzero entry in the player record means unlocked.
      t->unlocked = PlayerRecord.Unlocked[counter] != 0;
      ++counter;
    }
    // This runs after the clamp, so a negative unlock gold that was read as 0 also makes the type
    // free and unlocked.
    if (t->gold == 0) t->unlocked = true;  // free types are always there
  }
}

// The table is never cleared: entries add up across calls, and a repeated id keeps the display of
// its last item. Only the document's first element named rootName is read.
void CGAUnitManager::ReadDisplayNames(const std::string& text, const std::string& file, const char* rootName,
                                      const char* itemName, std::map<std::string, std::string>& table) {
  TiXmlDocument document;
  if (!ParseDataXml(document, text, file)) return;
  const TiXmlElement* root = document.FirstChildElement(rootName);
  if (!root) {
    GameLog(file + ": has no \"" + rootName + "\" element; it is not read");
    return;
  }
  for (const TiXmlElement* e = root->FirstChildElement(itemName); e; e = e->NextSiblingElement(itemName)) {
    if (!e->Attribute("id") || !e->Attribute("display")) {
      GameLog(XmlWhere(file, e) + "a " + itemName + " without id or display is skipped");
      continue;
    }
    table[XmlAttr(e, "id")] = XmlAttr(e, "display");
  }
}

void CGAUnitManager::ReadCritterNames(const std::string& text, const std::string& file) {
  ReadDisplayNames(text, file, "critters", "critter", mCritterNames);
}

void CGAUnitManager::ReadNpcNames(const std::string& text, const std::string& file) {
  ReadDisplayNames(text, file, "npcs", "npc", mNpcNames);
}

// Fills mCritterNames, which ReadCreatureList uses for "mob" files.
void CGAUnitManager::LoadCritterNames() {
  std::string text;
  if (ReadDataFile("critter.xml", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, text))
    ReadCritterNames(text, "critter.xml");
}

// Fills mNpcNames, which ReadCreatureList uses for "npc" files.
void CGAUnitManager::LoadNpcNames() {
  std::string text;
  if (ReadDataFile("npc.xml", Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, text))
    ReadNpcNames(text, "npc.xml");
}

std::vector<std::string> CGAUnitManager::ReadCreatureList(const std::string& text, const std::string& file) {
  // For example, "npc_town.xml" gives "npc". A name without '_' keeps the whole name, so "mob.xml"
  // matches no kind and the list is empty.
  const std::string prefix = file.substr(0, file.find('_'));
  const CreatureListKind* kind = nullptr;
  std::map<std::string, std::string>* table = nullptr;
  if (prefix == kNpcList.prefix) {
    kind = &kNpcList;
    table = &mNpcNames;
    // Loaded only while the table is empty. If the file fails, the next list tries again.
    if (table->empty()) LoadNpcNames();
  } else if (prefix == kMobList.prefix) {
    kind = &kMobList;
    table = &mCritterNames;
    if (table->empty()) LoadCritterNames();
  } else {
    return {};
  }
  TiXmlDocument document;
  if (!ParseDataXml(document, text, file)) return {};
  const TiXmlElement* top = document.FirstChildElement(kind->topElement);
  if (!top) {
    GameLog(file + ": has no \"" + kind->topElement + "\" element; no creature is preloaded");
    return {};
  }
  // Duplicates collapse, and names come out in id byte order, not file order.
  std::set<std::string> ids;  // distinct, in byte order
  for (const TiXmlElement* e = top->FirstChildElement(kind->itemElement); e;
       e = e->NextSiblingElement(kind->itemElement)) {
    // Items without the id attribute are ignored.
    if (const char* id = e->Attribute(kind->idAttribute)) ids.insert(id);
  }
  std::vector<std::string> names;
  for (const std::string& id : ids) {
    auto found = table->find(id);
    if (found == table->end()) {
      // Skipping only this id keeps the other creatures preloaded.
      GameLog(file + ": creature id " + id + " has no display name; it is not preloaded");
      continue;
    }
    // The display value is returned, and PreloadCreatureFile uses it as a template name.
    names.push_back(found->second);
  }
  return names;
}

void CGAUnitManager::PreloadCreatureFile(const std::string& file, bool load) {
  // An empty name or a file not found in the creature group does nothing.
  if (file.empty() || !Ogre::ResourceGroupManager::getSingleton().resourceExists(kCreatureGroup, file)) return;
  std::string text;
  if (!ReadDataFile(file, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, text)) return;
  // load picks the direction: true preloads every listed template, false unloads it.
  for (const std::string& name : ReadCreatureList(text, file)) {
    if (load)
      PreloadTemplateResources(name);
    else
      UnloadTemplateResources(name);
  }
}

void CGAUnitManager::PreloadTemplateResources(const std::string& templateName) {
  // An empty or unknown template name does nothing.
  const UnitTemplate* t = templateName.empty() ? nullptr : GetUnitTemplate(templateName);
  if (!t) return;
  // A resource that cannot be loaded is logged; the others still load.
  auto preload = [&templateName](const std::string& resource, const std::function<void()>& load) {
    try {
      load();
    } catch (const Ogre::Exception& e) {
      GameLog("unit " + templateName + ": " + resource + " not preloaded (" + e.getDescription() + ")");
    }
  };
  auto& skeletons = Ogre::SkeletonManager::getSingleton();
  // Textures load only through a render system (none in headless runs).
  Ogre::TextureManager* textures =
      CGACoverageMap::TexturesAvailable() ? Ogre::TextureManager::getSingletonPtr() : nullptr;
  // Every part in every choice group is loaded, not only the parts a unit ends up wearing.
  for (const auto& group : t->choiceParts) {
    for (const UnitPartDef* part : group.second) {
      const std::string& mesh = part->GetResName();
      if (!mesh.empty())
        preload(mesh, [&mesh, &skeletons] {
          // Uses the same usage and shadow-buffer arguments as the unit picking shape.
          Ogre::MeshPtr loaded = Ogre::MeshManager::getSingleton().load(
              mesh, kCreatureGroup, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
              Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
          // The mesh's own skeleton loads into the creature group as well.
          if (loaded->hasSkeleton()) skeletons.load(loaded->getSkeletonName(), kCreatureGroup);
        });
      const std::string& texture = part->GetTexture();
      if (!texture.empty() && textures)
        preload(texture, [&texture, textures] {
          textures->load(texture, kCreatureGroup, Ogre::TEX_TYPE_2D, Ogre::MIP_DEFAULT, 1.0f, Ogre::PF_UNKNOWN, false);
        });
    }
  }
  // Extra skeleton files listed on the template load after all the parts.
  for (const std::string& file : t->skeletonFiles)
    preload(file, [&file, &skeletons] { skeletons.load(file, kCreatureGroup); });
}

// Unlike preloading, textures are unloaded whenever a TextureManager exists, with no render-system
// check.
void CGAUnitManager::UnloadTemplateResources(const std::string& templateName) {
  const UnitTemplate* t = templateName.empty() ? nullptr : GetUnitTemplate(templateName);
  if (!t) return;
  // Only what the engine knows: it refuses to unload a name it does not.
  auto unload = [](Ogre::ResourceManager& resources, const std::string& name) {
    if (Ogre::ResourcePtr resource = resources.getResourceByName(name, kCreatureGroup)) resource->unload();
  };
  auto& skeletons = Ogre::SkeletonManager::getSingleton();
  auto* textures = Ogre::TextureManager::getSingletonPtr();
  for (const auto& group : t->choiceParts) {
    for (const UnitPartDef* part : group.second) {
      // A mesh the engine does not hold gives a null pointer, and its skeleton is left alone.
      Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(part->GetResName(), kCreatureGroup);
      if (mesh) {
        // The skeleton name is read from the mesh, so the skeleton is unloaded before the mesh.
        if (mesh->hasSkeleton()) unload(skeletons, mesh->getSkeletonName());
        mesh->unload();
      }
      if (textures) unload(*textures, part->GetTexture());
    }
  }
  for (const std::string& file : t->skeletonFiles) unload(skeletons, file);
}
