#include "net/MessageID.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>

namespace Tarvo::Base {

const std::string& MachineID() {
  static const std::string id = [] {
    const char* device = std::getenv("SKIFFS_DEVICE_ID");
    std::string text = device && *device ? device : "skiffs-desktop";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr);
    std::string hex;
    char buf[3];
    for (unsigned i = 0; i < len; ++i) {
      std::snprintf(buf, sizeof buf, "%02x", digest[i]);
      hex += buf;
    }
    return hex;
  }();
  return id;
}

}  // namespace Tarvo::Base
