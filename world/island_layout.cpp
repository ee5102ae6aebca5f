/*
 * Turns an island's JSON text into an IslandLayout whose cross references have been checked
 * against the grounds and ponds actually read. LoadIslandLayout fetches the text and
 * ParseIslandLayout parses it, then a LayoutReader fills one layout in a fixed order: header,
 * grounds, ponds, shops, start, townsfolk. Grounds come early because the later steps look their
 * ids up. A fault that spoils the whole island logs an error and ends in nullopt, while a lesser
 * one logs a warning and drops or replaces just the entry concerned. The lookups at the top serve
 * the reader as well as users of the finished layout.
 */
#include "world/island_layout.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/assets/asset_source.h"
#include "platform/data/json.h"
#include "platform/log/log.h"

namespace tidewater {

// Linear search; the pointer leads into `grounds`, so it holds only until that vector changes or
// the layout is moved or destroyed.
const IslandGround* IslandLayout::FindGround(int id) const {
  for (const IslandGround& g : grounds) {
    if (g.id == id) return &g;
  }
  return nullptr;
}

const IslandPond* IslandLayout::FindPond(int id) const {
  for (const IslandPond& p : ponds) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// Edges count as inside, so on a shared edge the ground listed first wins: with tiles 8 wide
// centred at x 0 and x 8, a point at x 4 fits both.
const IslandGround* IslandLayout::GroundAt(tw::Vector2 point) const {
  for (const IslandGround& g : grounds) {
    if (std::abs(point.x - g.place.x) <= g.size.x / 2 && std::abs(point.y - g.place.y) <= g.size.y / 2) return &g;
  }
  return nullptr;
}

namespace {

// Anything but an array of exactly two elements gives the whole fallback; within a pair, each
// component passes its own fallback on.
tw::Vector2 ReadVector2(const tw::JsonValue& value, tw::Vector2 fallback = {}) {
  if (!value.IsArray() || value.Size() != 2) return fallback;
  return {value[std::size_t{0}].AsFloat(fallback.x), value[std::size_t{1}].AsFloat(fallback.y)};
}

// Tries the enum values from 0 up to RedFishCan, so a type numbered after RedFishCan would not be
// found by name until this bound moves.
std::optional<ResourceType> ResourceTypeByName(std::string_view name) {
  for (int i = 0; i <= static_cast<int>(ResourceType::RedFishCan); ++i) {
    if (ResourceTypeName(static_cast<ResourceType>(i)) == name) return static_cast<ResourceType>(i);
  }
  return std::nullopt;
}

// The match is exact, including case; the caller decides what an unknown name means.
std::optional<GroundType> GroundTypeByName(std::string_view name) {
  if (name == "NotShow") return GroundType::NotShow;
  if (name == "NeedPlotOfLand") return GroundType::NeedPlotOfLand;
  if (name == "NeedGold") return GroundType::NeedGold;
  if (name == "Show") return GroundType::Show;
  return std::nullopt;
}

// A new kind of fish must be added here too, or ReadPonds drops every pond that raises it.
bool IsFish(ResourceType type) {
  return type == ResourceType::Clownfish || type == ResourceType::PurpleFish || type == ResourceType::PinkFish ||
         type == ResourceType::YellowFish || type == ResourceType::RedFish;
}

// Reads one island section by section; each step answers false on a fault that makes the whole
// file unusable (it has logged it), and drops with a warning what it can do without.
class LayoutReader {
 public:
  LayoutReader(const tw::JsonValue& doc, std::string_view source) : doc_(doc), source_(source) {}

  // The && chain stops at the first fatal step. ReadHeader must run before CheckStart, which tests
  // the start it read. The layout is moved out at the end, so a reader serves for one Read.
  std::optional<IslandLayout> Read() {
    ReadHeader();
    if (!ReadGrounds() || !ReadPonds() || !ReadShops() || !CheckStart()) return std::nullopt;
    ReadTownsfolk();
    return std::move(layout_);
  }

 private:
  void ReadHeader() {
    layout_.name = doc_["name"].AsString();
    layout_.surface = doc_["surface"].AsFloat(2.15f);
    layout_.start = ReadVector2(doc_["start"]);
    // Without a landing object the flag stays false and both points stay at their defaults.
    if (doc_["landing"].IsObject()) {
      layout_.hasLanding = true;
      layout_.landingFrom = ReadVector2(doc_["landing"]["from"]);
      layout_.landingTo = ReadVector2(doc_["landing"]["to"]);
    }
  }

  // Works in two passes: the first reads the grounds, the second prunes offers to ids that were
  // not among them.
  bool ReadGrounds() {
    for (const tw::JsonValue& item : doc_["grounds"].Items()) {
      IslandGround g;
      if (!item["id"].IsNumber()) {
        tw::Log::Warning("Island ", source_, ": a ground without an id is left out");
        continue;
      }
      g.id = item["id"].AsInt();
      // A repeated id is fatal rather than dropped, because ponds, shops and neighbours refer to
      // grounds by id alone and could not tell the two apart.
      if (!groundIds_.insert(g.id).second) {
        tw::Log::Error("Island ", source_, ": ground id ", g.id, " is used twice");
        return false;
      }
      g.place = ReadVector2(item["place"]);
      g.size = ReadVector2(item["size"], {8, 8});
      const std::string typeName = item["type"].AsString("NotShow");
      // On an unknown name g.type keeps its NotShow default, which is what the warning announces.
      if (const auto type = GroundTypeByName(typeName)) {
        g.type = *type;
      } else {
        tw::Log::Warning("Island ", source_, ": ground ", g.id, " has an unknown state \"", typeName,
                         "\"; it starts hidden");
      }
      // Negative prices and plot counts are raised to 0.
      g.requiredCost = std::max(0, item["requiredCost"].AsInt());
      g.needPlotNum = std::max(0, item["needPlotNum"].AsInt());
      g.travelId = item["travelId"].AsInt(-1);
      g.isHaveHouseOrFactory = item["isHaveHouseOrFactory"].AsBool();
      for (const tw::JsonValue& n : item["nextGrounds"].Items()) g.nextGrounds.push_back(n.AsInt());
      for (const tw::JsonValue& r : item["resources"].Items()) {
        g.resources.push_back(
            {r["kind"].AsString(), ReadVector2(r["place"]), r["turn"].AsFloat(), r["furniture"].AsInt(-1)});
      }
      for (const tw::JsonValue& r : item["roads"].Items()) {
        g.roads.push_back({ReadVector2(r["place"]), ReadVector2(r["size"], {1.4f, 1.4f})});
      }
      for (const tw::JsonValue& s : item["pools"].Items()) {
        g.pools.push_back({s["pond"].AsInt(), ReadVector2(s["place"]), ReadVector2(s["size"], {2.8f, 3.2f})});
      }
      layout_.grounds.push_back(std::move(g));
    }
    // Runs after all grounds are in, so a ground may offer one that is listed further down the
    // file.
    for (IslandGround& g : layout_.grounds) {
      std::erase_if(g.nextGrounds, [&](int next) {
        if (groundIds_.count(next)) return false;
        tw::Log::Warning("Island ", source_, ": ground ", g.id, " offers ground ", next, ", which does not exist");
        return true;
      });
    }
    return true;
  }

  // Accepts or drops whole ponds first, then clears the grounds of sections that no accepted pond
  // covers.
  bool ReadPonds() {
    std::set<int> pondIds;
    std::set<int> pondGrounds;
    std::set<int> droppedPonds;  // already reported: their sections go without a line of their own
    for (const tw::JsonValue& item : doc_["ponds"].Items()) {
      IslandPond p;
      p.id = item["id"].AsInt();
      // The id is claimed before the pond is checked, so reusing the id of a dropped pond is still
      // fatal.
      if (!pondIds.insert(p.id).second) {
        tw::Log::Error("Island ", source_, ": pond id ", p.id, " is used twice");
        return false;
      }
      const std::string fish = item["fish"].AsString();
      const auto type = ResourceTypeByName(fish);
      if (!type || !IsFish(*type)) {
        tw::Log::Warning("Island ", source_, ": pond ", p.id, " raises \"", fish,
                         "\", which is no fish; it is left out");
        droppedPonds.insert(p.id);
        continue;
      }
      p.type = *type;
      for (const tw::JsonValue& n : item["poolContainGrounds"].Items()) p.poolContainGrounds.push_back(n.AsInt());
      // The edge pieces are chosen by how many of the pond's grounds are open, so its grounds must
      // open in list order: the open ones come first, and each later one is offered by its
      // predecessor and by no other ground.
      std::string fault;
      // Stops at the first fault, so a bad pond gets a single warning that names its first
      // problem.
      for (std::size_t k = 0; k < p.poolContainGrounds.size() && fault.empty(); ++k) {
        const int id = p.poolContainGrounds[k];
        const IslandGround* g = layout_.FindGround(id);
        if (!g) {
          // pondGrounds is filled only once a pond has passed every check, so a dropped pond does
          // not block its grounds for a later one.
          fault = "lies on ground " + std::to_string(id) + ", which does not exist";
        } else if (pondGrounds.count(id)) {
          fault = "shares ground " + std::to_string(id) + " with another pond";
        } else if (k > 0) {
          // Cannot be null: a missing predecessor would have set the fault in the previous round
          // and ended the loop.
          const IslandGround* before = layout_.FindGround(p.poolContainGrounds[k - 1]);
          // With states Show, NeedGold, Show the third ground is open behind a closed one, and the
          // pond is refused at k = 2.
          if (g->type == GroundType::Show && before->type != GroundType::Show) {
            fault = "has ground " + std::to_string(id) + " open before the one ahead of it";
          }
          // Looks through all grounds, not just the pond's own, since an offer from anywhere else
          // could open this one out of turn.
          for (const IslandGround& other : layout_.grounds) {
            const bool offers = std::count(other.nextGrounds.begin(), other.nextGrounds.end(), id) > 0;
            if (offers && other.id != before->id && fault.empty()) {
              fault = "has ground " + std::to_string(id) + " offered by ground " + std::to_string(other.id) +
                      " instead of only by ground " + std::to_string(before->id);
            }
          }
          // A ground that is open from the start needs no offer; a closed one must be offered by
          // its predecessor, or the pond could never grow onto it in order.
          if (fault.empty() && g->type != GroundType::Show &&
              std::count(before->nextGrounds.begin(), before->nextGrounds.end(), id) == 0) {
            fault = "has ground " + std::to_string(id) + " that ground " + std::to_string(before->id) + " never offers";
          }
        }
      }
      // An empty list never enters the loop above, so it has to be caught here.
      if (p.poolContainGrounds.empty()) fault = "lies on no ground";
      if (!fault.empty()) {
        tw::Log::Warning("Island ", source_, ": pond ", p.id, " ", fault, "; it is left out");
        droppedPonds.insert(p.id);
        continue;
      }
      // Because open grounds are known to come first, the count also marks where they end: Show,
      // Show, NeedGold gives 2, meaning indices 0 and 1 are open.
      for (int id : p.poolContainGrounds) {
        pondGrounds.insert(id);
        if (layout_.FindGround(id)->type == GroundType::Show) ++p.poolGroundNum;
      }
      layout_.ponds.push_back(std::move(p));
    }
    // Must follow the pond loop, when the set of accepted ponds is final. A section stays only if
    // its pond exists and lists this very ground.
    for (IslandGround& g : layout_.grounds) {
      std::erase_if(g.pools, [&](const IslandSection& s) {
        const IslandPond* pond = layout_.FindPond(s.pond);
        if (pond && std::count(pond->poolContainGrounds.begin(), pond->poolContainGrounds.end(), g.id)) return false;
        if (droppedPonds.count(s.pond)) return true;
        tw::Log::Warning("Island ", source_, ": a section of pond ", s.pond, " on ground ", g.id,
                         " belongs to no pond over that ground; it is left out");
        return true;
      });
    }
    return true;
  }

  // A repeated shop id is fatal, while a shop on an unknown ground is dropped. A bad good costs
  // only its own entry, so a shop can remain with an empty sellType.
  bool ReadShops() {
    std::set<int> shopIds;
    for (const tw::JsonValue& item : doc_["shops"].Items()) {
      IslandShop s;
      s.id = item["id"].AsInt();
      if (!shopIds.insert(s.id).second) {
        tw::Log::Error("Island ", source_, ": shop id ", s.id, " is used twice");
        return false;
      }
      s.ground = item["ground"].AsInt();
      if (!layout_.FindGround(s.ground)) {
        tw::Log::Warning("Island ", source_, ": shop ", s.id, " stands on ground ", s.ground,
                         ", which does not exist; it is left out");
        continue;
      }
      s.place = ReadVector2(item["place"]);
      s.turn = item["turn"].AsFloat();
      for (const tw::JsonValue& n : item["sellType"].Items()) {
        const std::string name = n.AsString();
        const auto type = ResourceTypeByName(name);
        // Gold coins and plots are valid resource names but not goods a shop takes, so they are
        // refused like unknown names.
        if (!type || *type == ResourceType::GoldCoin || *type == ResourceType::Plot) {
          tw::Log::Warning("Island ", source_, ": shop ", s.id, " cannot buy \"", name, "\"; it is left off the list");
          continue;
        }
        s.sellType.push_back(*type);
      }
      layout_.shops.push_back(std::move(s));
    }
    return true;
  }

  // Returns nothing because no fault here is fatal; a townsperson on an unknown ground is simply
  // left out.
  void ReadTownsfolk() {
    for (const tw::JsonValue& item : doc_["townsfolk"].Items()) {
      IslandTownsperson t;
      t.ground = item["ground"].AsInt();
      if (!layout_.FindGround(t.ground)) {
        tw::Log::Warning("Island ", source_, ": a townsperson stands on ground ", t.ground,
                         ", which does not exist; it is left out");
        continue;
      }
      t.place = ReadVector2(item["place"]);
      layout_.townsfolk.push_back(t);
    }
  }

  // The avatar must begin on open land. Grounds that overlap answer GroundAt with the earlier
  // one, so an open ground is only a start when its own centre finds it.
  bool CheckStart() {
    // GroundAt returns pointers into this same vector, so comparing addresses tells whether the
    // ground finds itself. If an earlier tile covers its centre, the answer is that tile and the
    // ground is passed over.
    const auto open = std::find_if(layout_.grounds.begin(), layout_.grounds.end(), [&](const IslandGround& g) {
      return g.type == GroundType::Show && layout_.GroundAt(g.place) == &g;
    });
    if (open == layout_.grounds.end()) {
      tw::Log::Error("Island ", source_, " has no open ground to start on");
      return false;
    }
    // An open ground is required even when the file's start is good. A start off the land or on a
    // closed ground moves to the centre of the first one found above.
    const IslandGround* startGround = layout_.GroundAt(layout_.start);
    if (!startGround || startGround->type != GroundType::Show) {
      tw::Log::Warning("Island ", source_, ": the start lies on no open ground; starting on ground ", open->id);
      layout_.start = open->place;
    }
    return true;
  }

  // Held by reference, like the text behind source_, so both must outlive the reader.
  const tw::JsonValue& doc_;
  std::string_view source_;
  IslandLayout layout_;
  // Ids of the grounds read so far; it catches repeats and, once complete, settles which
  // neighbours exist.
  std::set<int> groundIds_;
};

}  // namespace

// An empty grounds array passes the check here and fails later in CheckStart. The parsed document
// stays alive until Read returns.
std::optional<IslandLayout> ParseIslandLayout(std::string_view text, std::string_view source) {
  const tw::JsonParseResult parsed = tw::ParseJson(text);
  if (!parsed.Ok()) {
    tw::Log::Error("Island ", source, " cannot be read: ", parsed.error);
    return std::nullopt;
  }
  const tw::JsonValue& doc = parsed.value;
  if (!doc.IsObject() || !doc["grounds"].IsArray()) {
    tw::Log::Error("Island ", source, " has no list of grounds");
    return std::nullopt;
  }
  return LayoutReader(doc, source).Read();
}

// The path doubles as the source name in the reader's log lines.
std::optional<IslandLayout> LoadIslandLayout(const tw::AssetSource& assets, std::string_view path) {
  std::string text;
  if (!assets.ReadText(path, text)) {
    tw::Log::Error("Island file ", path, " cannot be opened under ", assets.Root());
    return std::nullopt;
  }
  return ParseIslandLayout(text, path);
}

}  // namespace tidewater
