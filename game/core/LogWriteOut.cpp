/*
 * Moves log messages from the threads that log them to one writer thread, which alone formats them
 * and writes the file. Enqueue adds to a locked queue and wakes the writer, which takes the whole
 * queue at a time. Release stops new messages, lets the writer finish what is queued and joins it.
 */
#include "game/core/LogWriteOut.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

#include "engine/platform/UserData.h"

namespace {

std::string LocalTime(std::chrono::system_clock::time_point t) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // The part below one second: a count of 1700000000123 ms leaves 123, printed as .123.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count() % 1000;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

}  // namespace

void LogWriteOut::Shared::Enqueue(LogItem item) {
  {
    std::lock_guard lock(m_writeObject);
    // Checked under the lock that Release sets it under, so nothing is queued after the writer's
    // last pass.
    if (closing) return;
    m_vLogs.push_back(std::move(item));
    signalled = true;
  }
  m_writeEvent.notify_one();
}

LogWriteOut::LogWriteOut(std::filesystem::path file)
    : shared_(std::make_shared<Shared>()), file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  // Opened only to test that the file can be written; WriterLoop opens its own stream.
  std::ofstream probe(file_, std::ios::app);
  if (!probe) {
    // Not through the engine log: this writer is what would receive it.
    std::fprintf(stderr, "[warning] log file %s cannot be opened; not writing a log file\n", file_.c_str());
    return;
  }
  probe.close();
  IsOpen_ = true;
  writer_ = std::thread([this] { WriterLoop(); });
  // A weak pointer, because the callback may still be running after its removal and must not touch
  // a destroyed writer.
  std::weak_ptr<Shared> weak = shared_;
  callbackId_ = engine::Log::AddCallback([weak](engine::LogSeverity severity, std::string_view message) {
    if (auto s = weak.lock())
      s->Enqueue(LogItem{std::string(message), {}, severity, std::chrono::system_clock::now()});
  });
}

LogWriteOut::~LogWriteOut() { Release(); }

std::filesystem::path LogWriteOut::DefaultPath() {
  std::filesystem::path dir = engine::UserDataDir();
  if (dir.empty()) dir = std::filesystem::temp_directory_path() / "skiffs";
  return dir / "skiffs.log";
}

void LogWriteOut::OnLogMessageThread(std::string_view condition, std::string_view stackTrace,
                                     engine::LogSeverity type) {
  shared_->Enqueue(
      LogItem{std::string(condition), std::string(stackTrace), type, std::chrono::system_clock::now()});
}

// May be called repeatedly, as the destructor does after an explicit call: the callback id is then
// 0 and the thread no longer joinable.
void LogWriteOut::Release() {
  if (callbackId_) {
    engine::Log::RemoveCallback(callbackId_);
    callbackId_ = 0;
  }
  {
    std::lock_guard lock(shared_->m_writeObject);
    shared_->closing = true;
    shared_->signalled = true;
  }
  shared_->m_writeEvent.notify_one();
  IsOpen_ = false;
  if (writer_.joinable()) writer_.join();
}

void LogWriteOut::WriterLoop() {
  std::ofstream out(file_, std::ios::app);
  std::deque<LogItem> batch;
  for (;;) {
    bool last;
    {
      std::unique_lock lock(shared_->m_writeObject);
      // The flag is tested under the lock, so a signal sent before the wait is not lost and a
      // spurious wake-up is ignored.
      shared_->m_writeEvent.wait(lock, [&] { return shared_->signalled; });
      shared_->signalled = false;
      // The swap hands the queue an empty batch, so logging threads wait only for this moment and
      // not for the file writes below.
      batch.swap(shared_->m_vLogs);
      // Read under the same lock as the swap: if closing is set, this batch holds the final
      // messages.
      last = shared_->closing;
    }
    for (const LogItem& item : batch) {
      out << LocalTime(item.time) << " [" << engine::LogSeverityName(item.logType) << "] "
          << item.messageString << '\n';
      if (!item.stackTrace.empty()) out << item.stackTrace << '\n';
    }
    batch.clear();
    out.flush();
    if (last) return;
  }
}
