// The native SDK's analytics back-end: forwards events to TJ::GSA::Api::Event. It stands
// for the services Brightvale and Umeng together, and is enabled by a TJ.TJConfig asset.
#pragma once

#include "game/sdk/ICTypes.h"

namespace TJ {

class TJConfig : public InformationCollection::ICConfigBase {
 public:
  static constexpr const char* kTypeName = "TJ.TJConfig";
  std::string IcMgrPath() const override { return "TJ.TJMgr"; }
};

class TJMgr : public InformationCollection::ICMgrBase {
 public:
  static constexpr const char* kClassName = "TJ.TJMgr";

  InformationCollection::IcSdkEnum GetIcSdkEnum() const override {
    return InformationCollection::IcSdkEnum::TJ;
  }
  void Init(const InformationCollection::ICConfigBase&) override {}
  void SendEvent(const std::string& key) override;
  // The native analytics take no value: only the key is sent.
  void SendEvent(const std::string& key, const std::string& value) override;
  void SendEvent(const std::string& eventName, const InformationCollection::EventDict& dict) override;
};

}  // namespace TJ
