// Test fixture for the native SDK bridge: a headless app with native-message delivery, the
// callback manager, and a recording native side standing in for the Android SDK. Tests ask
// for Android (calls reach the recorder) or desktop (the facades simulate) explicitly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/App.h"
#include "engine/core/Json.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/NativeMessages.h"
#include "engine/platform/RecordingJavaNative.h"
#include "game/sdk/CallbackManager.h"
#include "game/sdk/SdkPlatform.h"
#include "tests/support/LogCapture.h"

namespace test {

class SdkFixture : public ::testing::Test {
 protected:
  explicit SdkFixture(bool android = true, int fps = 50)
      : app(std::make_unique<engine::HeadlessBackend>(fps)) {
    engine::InstallNativeMessageDelivery(app);
    engine::NativeMessages::Clear();
    auto recorder = std::make_unique<engine::RecordingJavaNative>();
    native = recorder.get();
    engine::JavaBridge::UseNative(std::move(recorder));
    TJ::SdkPlatform::SetAndroid(android);
    TJ::CallbackManager::Init();
  }
  ~SdkFixture() override {
    TJ::SdkPlatform::SetAndroid(false);
    engine::JavaBridge::UseNative(nullptr);
    engine::NativeMessages::Clear();
  }

  // The JSON argument of the only recorded call of `method`.
  engine::OrderedJson OnlyArg(const std::string& method) const {
    auto calls = native->CallsOf(method);
    EXPECT_EQ(calls.size(), 1u) << method;
    if (calls.size() != 1 || !calls[0].arg) return {};
    auto parsed = engine::ParseOrderedJson(*calls[0].arg);
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed : engine::OrderedJson{};
  }

  // Answers calls of `javaClass`.`method` by posting "cbi|event|arg" back, as the SDK does.
  void AnswerWith(const std::string& javaClass, const std::string& method, const std::string& event,
                  const std::string& arg = "") {
    native->On(javaClass, method, [event, arg](const engine::JavaCall& call) {
      auto json = engine::ParseJson(call.arg.value_or(""));
      std::string cbi = json ? engine::JsonField(*json, "cbi", "") : "";
      engine::RecordingJavaNative::Post(TJ::CallbackManager::kObjectName, "ExternCallback",
                                        cbi + "|" + event + "|" + arg);
      return engine::JavaValue{};
    });
  }

  LogCapture log;  // outlives the app
  engine::App app;
  engine::RecordingJavaNative* native = nullptr;
};

}  // namespace test
