#pragma once
// The deployment values every road names: the back end's REST host (in front
// of "p2pMobileWebService/" and "p2bMobileWebService/", and the host the app
// pins) and the bank's public web host. Set once at launch (or by a test);
// resetForTests() restores the defaults, which are the names the back-end
// double's certificates carry. Main thread only.
#include <string>

namespace kesto::BackendHosts {

const std::string& restHost();
void setRestHost(std::string host);
const std::string& publicWebHost();
void setPublicWebHost(std::string host);
void resetForTests();

}  // namespace kesto::BackendHosts
