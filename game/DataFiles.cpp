#include "game/DataFiles.h"

#include "game/GameLog.h"
#include "game/Parse.h"

#include <OgreException.h>
#include <OgreResourceGroupManager.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// What the XML library takes for the first character of an element name
// (reading bytes as they stand, it counts every byte from 127 up as a letter).
bool StartsElementName(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 127;
}

bool IsXmlBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<ResourceLocation> ParseResourceLocations(const std::string& text) {
  const auto trimmed = [](const std::string& s) {
    const char* const blanks = " \t\r";
    const size_t first = s.find_first_not_of(blanks);
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(blanks) - first + 1);
  };
  const char* const separators = "\t:=";
  std::vector<ResourceLocation> locations;
  std::string group;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = trimmed(line);
    if (line.empty() || line[0] == '#' || line[0] == '@') continue;
    if (line.front() == '[' && line.back() == ']') {
      group = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t separator = line.find_first_of(separators);
    if (separator == std::string::npos) continue;
    const size_t value = line.find_first_not_of(separators, separator);
    locations.push_back(ResourceLocation{group, trimmed(line.substr(0, separator)),
                                         value == std::string::npos ? std::string() : trimmed(line.substr(value))});
  }
  return locations;
}

void AddResourceLocations(const std::string& configFile) {
  std::ifstream file(configFile, std::ios::binary);
  if (!file)
    OGRE_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "'" + configFile + "' file not found!", "AddResourceLocations");
  std::ostringstream text;
  text << file.rdbuf();
  for (const ResourceLocation& location : ParseResourceLocations(text.str()))
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(location.path, location.type, location.group);
}

Ogre::DataStreamPtr OpenDataFile(const std::string& name) {
  Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr();
  if (!groups || name.empty()) return Ogre::DataStreamPtr();
  try {
    if (groups->resourceExists(Ogre::RGN_DEFAULT, name)) return groups->openResource(name, Ogre::RGN_DEFAULT);
    if (groups->resourceExistsInAnyGroup(name))
      return groups->openResource(name, groups->findGroupContainingResource(name));
  } catch (const Ogre::Exception& e) {
    GameLog(name + ": cannot be opened: " + e.getDescription());
  }
  return Ogre::DataStreamPtr();
}

bool ReadResourceText(const std::string& name, std::string& text) {
  Ogre::DataStreamPtr stream = OpenDataFile(name);
  if (!stream) return false;
  text = stream->getAsString();
  return true;
}

// The scan skips no more than the XML library does, so it never counts less
// than the library would nest.
size_t XmlNestingDepth(const std::string& text) {
  size_t depth = 0, deepest = 0, at = 0;
  const auto skipPast = [&text, &at](const char* end, size_t from) {
    const size_t found = text.find(end, from);
    at = found == std::string::npos ? text.size() : found + std::strlen(end);
  };
  while ((at = text.find('<', at)) != std::string::npos) {
    if (text.compare(at, 4, "<!--") == 0) {
      skipPast("-->", at + 4);
    } else if (text.compare(at, 9, "<![CDATA[") == 0) {
      skipPast("]]>", at + 9);
    } else if (text.compare(at, 2, "</") == 0) {
      if (depth > 0) --depth;
      skipPast(">", at + 2);
    } else if (at + 1 < text.size() && StartsElementName(static_cast<unsigned char>(text[at + 1]))) {
      // A start tag ends at the first '>' outside a quoted value; a quote
      // opens a value only right after '=' and blanks.
      bool valueNext = false;
      char last = 0;
      size_t i = at + 1;
      for (; i < text.size() && text[i] != '>'; ++i) {
        const char c = text[i];
        if (valueNext && (c == '"' || c == '\'')) {
          i = std::min(text.find(c, i + 1), text.size() - 1);
          valueNext = false;
        } else if (c == '=') {
          valueNext = true;
        } else if (!IsXmlBlank(c)) {
          valueNext = false;
        }
        last = text[i];
      }
      if (i >= text.size()) break;
      if (last != '/') deepest = std::max(deepest, ++depth);
      at = i + 1;
    } else {
      skipPast(">", at + 1);  // a declaration, a document type or anything else the library skips
    }
  }
  return deepest;
}

bool CheckXmlDepth(const std::string& text, const std::string& fileName) {
  if (XmlNestingDepth(text) <= kMaxXmlDepth) return true;
  GameLog(fileName + ": not read: its elements nest deeper than " + std::to_string(kMaxXmlDepth) + " levels");
  return false;
}

namespace {

// Parses a text byte for byte into the document; the text as the library
// read it, or null when it nests too deep (logged).
const char* ParseXmlText(TiXmlDocument& doc, const std::string& text, const std::string& fileName) {
  if (!CheckXmlDepth(text, fileName)) return nullptr;
  // An editor may put a UTF-8 byte-order mark in front; the texts stay GBK
  // bytes all the same, so the mark is skipped rather than obeyed.
  const bool byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  const char* start = text.c_str() + (byteOrderMark ? 3 : 0);
  doc.Parse(start, nullptr, TIXML_ENCODING_LEGACY);
  return start;
}

void LogNotRead(const TiXmlDocument& doc, const std::string& fileName) {
  GameLog(fileName + ":" + std::to_string(doc.ErrorRow()) + ": not read: " + doc.ErrorDesc());
}

// Steps over one character the way the XML library counts rows and columns
// (from 0): "\r\n", "\n\r", "\r" and "\n" each break a line, a tab goes on
// to the next multiple of the tab size, any other byte is one column.
const char* StepXmlCursor(const char* p, int tabSize, int& row, int& column) {
  const char c = *p++;
  if (c == '\r' || c == '\n') {
    ++row;
    column = 0;
    if (*p == (c == '\r' ? '\n' : '\r')) ++p;
  } else if (c == '\t') {
    column = (column / tabSize + 1) * tabSize;
  } else {
    ++column;
  }
  return p;
}

// The place in the text of the row and column (from 1) the library gave a
// node; null when the text has no such place.
const char* XmlPlaceInText(const char* text, int row, int column, int tabSize) {
  if (tabSize < 1) return nullptr;  // the library counted nothing
  int r = 0, c = 0;
  const char* p = text;
  while (*p && (r < row - 1 || (r == row - 1 && c < column - 1))) p = StepXmlCursor(p, tabSize, r, c);
  return r == row - 1 && c == column - 1 ? p : nullptr;
}

// The text's last row (from 1), where the library meets the text's end.
int XmlLastRow(const char* text, int tabSize) {
  int row = 0, column = 0;
  for (const char* p = text; *p;) p = StepXmlCursor(p, tabSize, row, column);
  return row + 1;
}

// Whether the library read an element of a text to its end before the
// text's error. It keeps no sign of that, and the error's place tells
// nothing: it lies past the element's end when only an end tag of the root
// is missing, and inside it when the element broke. Parsed again alone from
// where it begins, the element ends exactly when it ended the first time.
bool XmlElementWhole(const char* text, const TiXmlElement& element, int tabSize) {
  const char* at = XmlPlaceInText(text, element.Row(), element.Column(), tabSize);
  if (!at || *at != '<' || std::strncmp(at + 1, element.Value(), element.ValueStr().size()) != 0) return false;
  TiXmlElement alone("");
  return alone.Parse(at, nullptr, TIXML_ENCODING_LEGACY) != nullptr;
}

}  // namespace

bool ParseDataXml(TiXmlDocument& doc, const std::string& text, const std::string& fileName) {
  if (!ParseXmlText(doc, text, fileName)) return false;
  if (!doc.Error()) return true;
  LogNotRead(doc, fileName);
  return false;
}

bool ParseDataXmlUpToError(TiXmlDocument& doc, const std::string& text, const std::string& fileName,
                           XmlReadStop& stop) {
  stop = XmlReadStop();
  const char* start = ParseXmlText(doc, text, fileName);
  if (!start) return false;
  if (!doc.Error()) return true;
  TiXmlElement* root = doc.RootElement();
  if (!root) {
    LogNotRead(doc, fileName);
    return false;
  }
  stop.error = doc.ErrorDesc();
  // The library gives no place to an error it meets at the text's end.
  stop.row = doc.ErrorRow() > 0 ? doc.ErrorRow() : XmlLastRow(start, doc.TabSize());
  // Children before the root's last were read to their ends, or the library
  // would not have gone on to the next. The last may be half read: it is
  // left out, as its missing part would read as settings left unset, a
  // plainly wrong element rather than a shorter right one.
  TiXmlNode* last = root->LastChild();
  if (last && last->ToElement() && !XmlElementWhole(start, *last->ToElement(), doc.TabSize())) {
    stop.cutShort = "<" + last->ValueStr() + "> of line " + std::to_string(last->Row());
    root->RemoveChild(last);
  }
  return true;
}

std::string XmlAttr(const TiXmlElement* element, const char* name) {
  const char* value = element->Attribute(name);
  return value ? value : "";
}

std::string XmlWhere(const std::string& fileName, const TiXmlNode* node) {
  return fileName + ":" + std::to_string(node->Row()) + ": ";
}

TextPlace XmlPlace(const std::string& fileName, const TiXmlNode* node, const char* name) {
  return TextPlace{&fileName, node->Row(), name};
}

int XmlInt(const TiXmlElement* element, const char* name, const std::string& fileName, int fallback) {
  return ParseInt(XmlAttr(element, name), fallback, XmlPlace(fileName, element, name));
}

float XmlReal(const TiXmlElement* element, const char* name, const std::string& fileName, float fallback) {
  return ParseReal(XmlAttr(element, name), fallback, XmlPlace(fileName, element, name));
}

Ogre::Vector2 XmlVector2(const TiXmlElement* element, const char* name, const std::string& fileName) {
  return ParseVector2(XmlAttr(element, name), XmlPlace(fileName, element, name));
}

Ogre::Vector3 XmlVector3(const TiXmlElement* element, const char* name, const std::string& fileName) {
  return ParseVector3(XmlAttr(element, name), XmlPlace(fileName, element, name));
}

namespace {

// The attribute's text, or null with a log line that names what is used
// instead.
const char* RequiredAttribute(const TiXmlElement* element, const char* name, const std::string& fileName,
                              const std::string& used) {
  const char* value = element->Attribute(name);
  if (!value)
    GameLog(XmlWhere(fileName, element) + "<" + element->ValueStr() + "> lacks the attribute \"" + name + "\"; using " +
            used);
  return value;
}

}  // namespace

std::string RequiredText(const TiXmlElement* element, const char* name, const std::string& fileName,
                         const std::string& fallback) {
  const char* value = RequiredAttribute(element, name, fileName, "\"" + fallback + "\"");
  return value ? value : fallback;
}

int RequiredInt(const TiXmlElement* element, const char* name, const std::string& fileName, int fallback) {
  const char* value = RequiredAttribute(element, name, fileName, std::to_string(fallback));
  return value ? ParseInt(value, fallback, XmlPlace(fileName, element, name)) : fallback;
}

float RequiredReal(const TiXmlElement* element, const char* name, const std::string& fileName, float fallback) {
  const char* value = RequiredAttribute(element, name, fileName, Ogre::StringConverter::toString(fallback));
  return value ? ParseReal(value, fallback, XmlPlace(fileName, element, name)) : fallback;
}

Ogre::Vector3 RequiredVector3(const TiXmlElement* element, const char* name, const std::string& fileName,
                              const Ogre::Vector3& fallback) {
  const char* value = RequiredAttribute(element, name, fileName, Ogre::StringConverter::toString(fallback));
  return value ? ParseVector3(value, XmlPlace(fileName, element, name)) : fallback;
}

Ogre::ColourValue RequiredColour(const TiXmlElement* element, const char* name, const std::string& fileName,
                                 const Ogre::ColourValue& fallback) {
  const char* value = RequiredAttribute(element, name, fileName, Ogre::StringConverter::toString(fallback));
  return value ? ParseColourValue(value, XmlPlace(fileName, element, name)) : fallback;
}

const TiXmlElement* RequiredChild(const TiXmlElement* element, const char* name, const std::string& fileName) {
  const TiXmlElement* child = element->FirstChildElement(name);
  if (!child) GameLog(XmlWhere(fileName, element) + "<" + element->ValueStr() + "> lacks <" + name + ">");
  return child;
}
