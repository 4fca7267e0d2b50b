/*
 * Answers questions about the app by calling static methods of one Java class, with a fixed
 * fallback for each answer off Android. The text getters go through Text and both legal pages
 * through ShowPage, so their platform check sits in those two helpers; versionCode and Quit make
 * their own.
 */
#include "game/sdk/APP.h"

#include <cstdlib>

#include "engine/app/App.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/OpenUrl.h"
#include "game/sdk/SdkPlatform.h"

namespace TJ::APP {
namespace {

constexpr const char* kDefaultAgreementUrl = "https://www.example.com/skiffs/agreement.html";

engine::JavaClass Java() { return engine::JavaClass(Api::kJavaClass); }

std::string Text(const char* method, const char* offAndroid = "") {
  return SdkPlatform::IsAndroid() ? Java().CallStatic<std::string>(method) : std::string(offAndroid);
}

void ShowPage(const char* method) {
  if (SdkPlatform::IsAndroid())
    Java().CallStatic(method);
  else
    engine::OpenUrl(Api::AgreementUrl());
}

}  // namespace

std::function<void()> Api::QuitPrompt;

void Api::Quit() {
  Java().CallStatic("Quit");
  // On Android the Java side has the last word, so neither QuitPrompt nor the engine's own quit
  // runs there.
  if (SdkPlatform::IsAndroid()) return;
  if (QuitPrompt)
    QuitPrompt();
  else if (engine::App* app = engine::App::Current())
    app->Quit();
}

std::string Api::companyName() { return Text("CompanyName"); }
std::string Api::productName() { return Text("ProductName"); }
std::string Api::packageName() { return Text("PackageName"); }
std::string Api::versionName() { return Text("VersionName"); }
int32_t Api::versionCode() {
  return SdkPlatform::IsAndroid() ? Java().CallStatic<int32_t>("VersionCode") : 0;
}
std::string Api::channel() { return Text("Channel", "test"); }

void Api::UserAgreement() { ShowPage("UserAgreement"); }
void Api::PrivacyPolicy() { ShowPage("PrivacyPolicy"); }

std::string Api::AgreementUrl() {
  const char* v = std::getenv("SKIFFS_AGREEMENT_URL");
  // A variable that is set but empty counts as unset, so the default page is used.
  return v && *v ? std::string(v) : std::string(kDefaultAgreementUrl);
}

}  // namespace TJ::APP
