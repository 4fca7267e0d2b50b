/*
 * Keeps a process-wide registry of keyed entries and a table of slots, one per load. Synchronous
 * and asynchronous loads both go through NewSlot and Fill; an asynchronous one waits in a pending
 * list until Update runs Fill and then its callback. An entry caches its built asset and counts
 * the slots holding it, so FreeSlot, through DropRef, decides when the cache is emptied. Object
 * templates bypass the entries and are looked up in Templates. The shared state has no locking, so
 * calls must not overlap between threads.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/app/AppService.h"
#include "engine/assets/Templates.h"
#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

struct Entry {
  AssetKind kind = AssetKind::Text;
  Assets::RawLoader loader;
  std::string path;  // for file entries
  std::shared_ptr<const void> cached;
  int refs = 0;
  int builds = 0;
};

struct Slot {
  uint32_t serial = 0;  // 0: free
  std::string key;
  AssetKind kind = AssetKind::Text;
  std::shared_ptr<const void> asset;
  bool done = false;
  // True while this slot is counted in its entry's `refs`. Template loads leave it false, and
  // DropRef clears it so that one slot gives back one reference.
  bool holdsRef = false;
  int64_t requestFrame = 0;
  std::function<void(AssetHandleId)> onDone;
};

struct Registry {
  std::map<std::string, Entry, std::less<>> entries;
  std::vector<Slot> slots;
  std::vector<uint32_t> freeSlots;
  std::vector<AssetHandleId> pending;  // loads asked for with no App running
  uint32_t serial = 0;
  std::filesystem::path root = "content";
};

Registry& R() {
  static Registry r;
  return r;
}

// A handle is valid while its serial matches the slot's. Slot 3 freed under serial 7 and reused
// under serial 8 makes {3, 7} resolve to null instead of to another load. The pointer goes into a
// vector, so a NewSlot that grows it leaves the pointer dangling.
Slot* Resolve(AssetHandleId h) {
  Registry& r = R();
  if (h.serial == 0 || h.index >= r.slots.size() || r.slots[h.index].serial != h.serial) return nullptr;
  return &r.slots[h.index];
}

AssetHandleId NewSlot(std::string_view key, AssetKind kind) {
  Registry& r = R();
  uint32_t index;
  if (!r.freeSlots.empty()) {
    index = r.freeSlots.back();
    r.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  // Zero marks a free slot, so a counter that wraps around steps over it.
  if (++r.serial == 0) ++r.serial;
  Slot& s = r.slots[index];
  s = Slot{};
  s.serial = r.serial;
  s.key = std::string(key);
  s.kind = kind;
  return {index, s.serial};
}

// Two loads of one key give one build and `refs` 2; the first release leaves 1 and the cache, the
// second reaches 0 and empties it.
void DropRef(Slot& s) {
  if (!s.holdsRef) return;
  s.holdsRef = false;
  auto it = R().entries.find(s.key);
  if (it == R().entries.end()) return;
  if (--it->second.refs <= 0) {
    it->second.refs = 0;
    it->second.cached.reset();
  }
}

void FreeSlot(AssetHandleId h) {
  Slot* s = Resolve(h);
  if (!s) return;
  DropRef(*s);
  *s = Slot{};
  // Reached once per load: after the wipe, a second release of the same handle fails in Resolve,
  // so the index cannot be listed twice.
  R().freeSlots.push_back(h.index);
}

std::string Quote(std::string_view key) { return "\"" + std::string(key) + "\""; }

// Fills the slot with the asset of its key, or logs why it cannot.
void Fill(Slot& s) {
  // Set before the outcome is known, so a failed load also reads as done, and a null asset is what
  // tells it apart.
  s.done = true;
  Registry& r = R();
  if (s.kind == AssetKind::Template) {
    if (Templates::Has(s.key)) {
      // The value carries just the key; ObjectTemplate::Instantiate looks it up again and so
      // follows later changes to the registry.
      s.asset = std::make_shared<const ObjectTemplate>(ObjectTemplate{s.key});
    } else {
      Log::Error("assets: no object template under the key " + Quote(s.key));
    }
    return;
  }
  auto it = r.entries.find(s.key);
  if (it == r.entries.end()) {
    if (Templates::Has(s.key)) {
      Log::Error(std::string("assets: the key ") + Quote(s.key) + " is an object template, not a " +
                 AssetKindName(s.kind));
    } else {
      Log::Error("assets: no asset under the key " + Quote(s.key));
    }
    return;
  }
  Entry& e = it->second;
  // A text entry also serves configuration loads; other mismatches of kind are refused below.
  bool textAsConfig = e.kind == AssetKind::Text && s.kind == AssetKind::Config;
  if (e.kind != s.kind && !textAsConfig) {
    Log::Error(std::string("assets: the key ") + Quote(s.key) + " is a " + AssetKindName(e.kind) +
               ", not a " + AssetKindName(s.kind));
    return;
  }
  // The loader runs only when nothing is cached. A null result is not kept, so the next load tries
  // again.
  if (!e.cached) {
    ++e.builds;
    e.cached = e.loader ? e.loader() : nullptr;
    if (!e.cached) {
      if (!e.path.empty()) {
        Log::Error("assets: cannot read " + Quote(e.path) + " for the key " + Quote(s.key));
      } else {
        Log::Error("assets: the asset under the key " + Quote(s.key) + " could not be built");
      }
      return;
    }
  }
  // A configuration load counts as a holder of the cached text, while its parsed value belongs to
  // this slot alone: two such loads held together share one read but parse twice.
  ++e.refs;
  s.holdsRef = true;
  if (!textAsConfig) {
    s.asset = e.cached;
    return;
  }
  const auto& text = static_cast<const TextAsset*>(e.cached.get())->text;
  // The false argument turns off exceptions, so bad JSON comes back as a discarded value and the
  // reference just taken has to be returned.
  auto value = nlohmann::json::parse(text, nullptr, false);
  if (value.is_discarded()) {
    Log::Error("assets: the text under the key " + Quote(s.key) + " is not valid JSON");
    DropRef(s);
    return;
  }
  s.asset = std::make_shared<const ConfigAsset>(ConfigAsset{std::move(value)});
}

bool IsAudioExtension(std::string ext) {
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".wav" || ext == ".mp3" || ext == ".ogg" || ext == ".flac";
}

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The asynchronous loads of one App; those still waiting when it ends are cancelled, so
// their callbacks never reach into a later App.
struct AsyncTicker {
  std::vector<AssetHandleId> pending;
  void Tick() { Assets::Update(); }
  ~AsyncTicker() {
    for (AssetHandleId h : pending) FreeSlot(h);
  }
};

}  // namespace

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return "object template";
    case AssetKind::Sprite:
      return "sprite";
    case AssetKind::AudioClip:
      return "sound clip";
    case AssetKind::Text:
      return "text asset";
    case AssetKind::Config:
      return "configuration asset";
  }
  return "asset";
}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const {
  return Templates::Instantiate(key, parent);
}

namespace assets_detail {
bool IsDone(AssetHandleId h) {
  Slot* s = Resolve(h);
  return !s || s->done;
}
std::shared_ptr<const void> Asset(AssetHandleId h) {
  Slot* s = Resolve(h);
  return s ? s->asset : nullptr;
}
std::string Key(AssetHandleId h) {
  Slot* s = Resolve(h);
  return s ? s->key : std::string();
}
}  // namespace assets_detail

// An existing entry is reused: `refs` and `builds` carry over while kind, loader and cache are
// replaced.
void Assets::RegisterRaw(std::string key, AssetKind kind, RawLoader loader) {
  Entry& e = R().entries[std::move(key)];
  e.kind = kind;
  e.loader = std::move(loader);
  e.path.clear();
  e.cached.reset();  // loads already handed out keep their own pointers
}

void Assets::RegisterFile(std::string key, std::filesystem::path path) {
  // The content root is applied here, at registration; a later SetContentRoot leaves this entry's
  // path as it is.
  std::filesystem::path file = path.is_relative() ? R().root / path : path;
  bool audio = IsAudioExtension(path.extension().string());
  std::string name = key;
  RawLoader loader = [file, audio, name]() -> std::shared_ptr<const void> {
    std::string bytes;
    if (!ReadFile(file, bytes)) return nullptr;  // reported by the load, with the path
    if (audio) {
      return std::make_shared<const AudioClip>(
          AudioClip::FromEncoded(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), file.string()));
    }
    return std::make_shared<const TextAsset>(TextAsset{std::move(bytes)});
  };
  RegisterRaw(key, audio ? AssetKind::AudioClip : AssetKind::Text, std::move(loader));
  // RegisterRaw clears the path, so it is set afterwards; Fill uses it to name the file in its
  // error.
  R().entries[key].path = file.string();
}

int Assets::RegisterDirectory(const std::filesystem::path& dir, std::string_view prefix) {
  std::filesystem::path base = dir.is_relative() ? R().root / dir : dir;
  std::error_code ec;
  if (!std::filesystem::is_directory(base, ec)) {
    Log::Error("assets: no content directory " + Quote(base.string()));
    return 0;
  }
  int count = 0;
  // The error_code overloads do not throw; an error while walking ends the loop, and the files
  // counted so far stay registered.
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string key = std::string(prefix) + std::filesystem::relative(it->path(), base, ec).generic_string();
    RegisterFile(std::move(key), it->path());
    ++count;
  }
  return count;
}

void Assets::SetContentRoot(std::filesystem::path root) { R().root = std::move(root); }
const std::filesystem::path& Assets::ContentRoot() { return R().root; }

void Assets::Unregister(std::string_view key) {
  auto it = R().entries.find(key);
  if (it != R().entries.end()) R().entries.erase(it);
}

// Used slots are wiped without DropRef because the entries are already gone. The serial counter
// carries on, so old handles stay stale, and a running App's pending list sheds them at its next
// Update.
void Assets::Clear() {
  Registry& r = R();
  r.entries.clear();
  r.pending.clear();
  for (uint32_t i = 0; i < r.slots.size(); ++i)
    if (r.slots[i].serial) {
      r.slots[i] = Slot{};
      r.freeSlots.push_back(i);
    }
}

bool Assets::Has(std::string_view key) { return R().entries.count(key) > 0 || Templates::Has(key); }

std::optional<AssetKind> Assets::KindOf(std::string_view key) {
  auto it = R().entries.find(key);
  if (it != R().entries.end()) return it->second.kind;
  if (Templates::Has(key)) return AssetKind::Template;
  return std::nullopt;
}

std::vector<std::string> Assets::Keys() {
  std::vector<std::string> keys = Templates::Keys();
  for (auto& [k, e] : R().entries) keys.push_back(k);
  std::sort(keys.begin(), keys.end());
  // A key may be both an entry and a template; unique drops the repeat, which sorting has made
  // adjacent.
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

std::vector<std::string> Assets::Keys(AssetKind kind) {
  if (kind == AssetKind::Template) return Templates::Keys();
  std::vector<std::string> keys;
  for (auto& [k, e] : R().entries)
    if (e.kind == kind) keys.push_back(k);
  return keys;
}

bool Assets::IsLoaded(std::string_view key) {
  auto it = R().entries.find(key);
  return it != R().entries.end() && it->second.cached && it->second.refs > 0;
}

int Assets::BuildCount(std::string_view key) {
  auto it = R().entries.find(key);
  return it == R().entries.end() ? 0 : it->second.builds;
}

// Unlike an asynchronous load, a failed one frees its slot at once, so the caller gets an empty
// handle with nothing to release.
AssetHandleId Assets::LoadRaw(std::string_view key, AssetKind kind) {
  AssetHandleId h = NewSlot(key, kind);
  Slot& s = *Resolve(h);
  Fill(s);
  if (!s.asset) {
    FreeSlot(h);
    return {};
  }
  return h;
}

// The key is not checked here: an unknown one still gets a handle, and the error is logged once
// Update calls Fill.
AssetHandleId Assets::LoadAsyncRaw(std::string_view key, AssetKind kind,
                                   std::function<void(AssetHandleId)> done) {
  AssetHandleId h = NewSlot(key, kind);
  Slot& s = *Resolve(h);
  s.requestFrame = Time::FrameCount();
  s.onDone = std::move(done);
  if (AsyncTicker* ticker = AppService<AsyncTicker>::Get()) {
    ticker->pending.push_back(h);
  } else {
    R().pending.push_back(h);
    Log::Warning("assets: no running App; " + Quote(key) + " completes at the next Assets::Update()");
  }
  return h;
}

void Assets::ReleaseRaw(AssetHandleId handle) { FreeSlot(handle); }  // a pending entry is skipped once stale

void Assets::ReleaseWithRaw(AssetHandleId handle, GameObject& owner) {
  if (!Resolve(handle)) return;
  AssetReleaser* releaser = owner.GetComponent<AssetReleaser>();
  if (!releaser) releaser = owner.AddComponent<AssetReleaser>();
  releaser->Add(handle);
}

int Assets::HandleCount() {
  int n = 0;
  for (auto& s : R().slots)
    if (s.serial) ++n;
  return n;
}

void Assets::Update() {
  int64_t frame = Time::FrameCount();
  AsyncTicker* ticker = AppService<AsyncTicker>::Find();
  auto& pending = ticker ? ticker->pending : R().pending;
  // Callbacks run from this separate list because they may call LoadAsyncRaw, which appends to
  // `pending` and would break an iteration over it.
  std::vector<AssetHandleId> due;
  std::erase_if(pending, [&](AssetHandleId h) {
    Slot* s = Resolve(h);
    if (!s) return true;
    // A load requested on frame 10 is passed over by an Update in frame 10 and filled in frame 11.
    // Without a ticker there is no such wait.
    if (ticker && s->requestFrame >= frame) return false;  // asked for this frame: next one
    due.push_back(h);
    return true;
  });
  for (AssetHandleId h : due) {
    Slot* s = Resolve(h);
    if (!s) continue;  // released by an earlier callback
    Fill(*s);
    // Moved out first: the callback may release this handle, which wipes the slot, or start loads
    // that move the slot table.
    auto done = std::move(s->onDone);
    s->onDone = nullptr;
    if (done) done(h);
  }
}

// Handles released by hand earlier are stale by now, so releasing them again does nothing.
AssetReleaser::~AssetReleaser() {
  for (AssetHandleId h : handles_) Assets::ReleaseRaw(h);
}

}  // namespace engine
