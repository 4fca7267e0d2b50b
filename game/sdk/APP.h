// The native application facade ("tj.APP.ExApi"): app and build information, quitting, and
// the user agreement and privacy pages. Off Android the information is empty (the channel
// reads "test") and both pages open one web address in the browser: the setting
// SKIFFS_AGREEMENT_URL, or a default public page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace TJ::APP {

class Api {
 public:
  static constexpr const char* kJavaClass = "tj.APP.ExApi";

  // Asks the native side to quit on every platform. A phone's native side answers with its
  // own exit prompt; off Android that prompt is QuitPrompt's (the app's loop ends at once
  // when none is set).
  static void Quit();
  static std::function<void()> QuitPrompt;
  static std::string companyName();
  static std::string productName();
  static std::string packageName();
  static std::string versionName();
  static int32_t versionCode();
  // The distribution channel.
  static std::string channel();
  static void UserAgreement();
  static void PrivacyPolicy();

  // The page opened off Android for the user agreement and the privacy policy.
  static std::string AgreementUrl();
};

}  // namespace TJ::APP
