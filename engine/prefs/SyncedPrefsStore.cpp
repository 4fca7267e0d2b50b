/*
 * Forwards writes to the wrapped store and then runs a sync callback. Each write hands its inner
 * call to Changed, which makes that call first and syncs only while no batch is open. Commit and
 * rollback reach Changed through EndBatch, which lowers the batch depth beforehand.
 */
#include "engine/prefs/SyncedPrefsStore.h"

namespace engine {
namespace {

class SyncedPrefsStore : public ForwardingPrefsStore {
 public:
  SyncedPrefsStore(std::unique_ptr<PrefsStore> inner, std::function<void()> sync)
      : ForwardingPrefsStore(std::move(inner)), sync_(std::move(sync)) {}

  void SetInt(std::string_view key, int32_t value) override {
    Changed([&] { inner_->SetInt(key, value); });
  }
  void SetFloat(std::string_view key, float value) override {
    Changed([&] { inner_->SetFloat(key, value); });
  }
  void SetString(std::string_view key, std::string_view value) override {
    Changed([&] { inner_->SetString(key, value); });
  }
  void Delete(std::string_view key) override {
    Changed([&] { inner_->Delete(key); });
  }
  void DeleteAll() override {
    Changed([&] { inner_->DeleteAll(); });
  }
  void Save() override {
    Changed([&] { inner_->Save(); });
  }
  bool Copy(std::string_view from, std::string_view to) override {
    bool copied = false;
    Changed([&] { copied = inner_->Copy(from, to); });
    return copied;
  }
  // A batch reaches the file whole, so it is synced once, when the outermost one ends.
  bool BeginBatch() override {
    // A refused begin leaves the depth alone; counting it would hold back later syncs.
    if (!inner_->BeginBatch()) return false;
    ++batchDepth_;
    return true;
  }
  bool CommitBatch() override {
    bool committed = false;
    EndBatch([&] { committed = inner_->CommitBatch(); });
    return committed;
  }
  void RollbackBatch() override {
    EndBatch([&] { inner_->RollbackBatch(); });
  }

 private:
  template <class F>
  void Changed(F change) {
    change();
    // An empty sync_ is skipped, since calling an empty std::function throws.
    if (sync_ && batchDepth_ == 0) sync_();
  }
  template <class F>
  void EndBatch(F end) {
    // With two nested batches, the inner end takes the depth from 2 to 1 and stays quiet; the
    // outer one reaches 0 and syncs. An unmatched end keeps 0.
    if (batchDepth_ > 0) --batchDepth_;
    Changed(end);
  }

  std::function<void()> sync_;
  int batchDepth_ = 0;
};

}  // namespace

std::unique_ptr<PrefsStore> SyncAfterEachChange(std::unique_ptr<PrefsStore> inner,
                                                std::function<void()> sync) {
  return std::make_unique<SyncedPrefsStore>(std::move(inner), std::move(sync));
}

}  // namespace engine
