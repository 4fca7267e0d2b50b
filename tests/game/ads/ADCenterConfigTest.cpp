/*
 * Feeds small rule files to ADCenterConfig::FromJson and checks both outcomes: a value its field
 * cannot hold gives no configuration and an error with the array, index and field, while values at
 * the very limits load intact.
 */
#include <gtest/gtest.h>

#include "game/ads/center/ADCenterConfig.h"

using TarvoBasic::AD::ADCenterConfig;

namespace {

// Numbers the fields' types cannot hold make the rule file malformed, and the error names them.
TEST(ADCenterConfigTest, OutOfRangeNumbersAreRefusedWithTheirField) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Fractions count as out of range for integer fields, so 2.5 is refused. 1e39 is beyond a
  // float's maximum of about 3.4e38, and 4294967296.0 is quoted as it was written.
  for (const Case& c : {
           Case{R"({"ADInfo": [{"Id": 1e30, "ADId": "a"}]})", "ADInfo[0].Id 1e+30 is out of range"},
           Case{R"({"ADInfo": [{}, {"ADMgrType": -2147483649}]})",
                "ADInfo[1].ADMgrType -2147483649 is out of range"},
           Case{R"({"RuleInfo": [{"Id": 1, "Ads": [1, 4294967296.0]}]})",
                "RuleInfo[0].Ads[1] 4294967296.0 is out of range"},
           Case{R"({"RuleInfo": [{"Id": 1, "PlayDur": 1e39}]})", "RuleInfo[0].PlayDur 1e+39 is out of range"},
           Case{R"({"RuleInfo": [{"Id": 2.5}]})", "RuleInfo[0].Id 2.5 is out of range"},
           Case{R"({"ADInfo": [{"ADId": 5}]})", "ADInfo[0].ADId is not a string"},
       }) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ADCenterConfig::FromJson(c.text, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // A number written with a zero fraction, 2147483647.0, is still accepted as an integer, and both
  // ends of the 32-bit range fit.
  auto cfg = ADCenterConfig::FromJson(
      R"({"ADInfo": [{"Id": 2147483647.0, "ADMgrType": 4, "ADId": "a"}],
          "RuleInfo": [{"Id": -2147483648, "Ads": [2147483647], "PlayDur": 3.4e38}]})",
      error);
  ASSERT_TRUE(cfg) << error;
  EXPECT_EQ(cfg->ADInfo[0].Id, 2147483647);
  EXPECT_EQ(cfg->RuleInfo[0].Id, INT32_MIN);
  EXPECT_FLOAT_EQ(cfg->RuleInfo[0].PlayDur, 3.4e38f);
}

}  // namespace
