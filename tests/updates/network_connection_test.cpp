#include "updates/network_connection.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/main_bundle.h"
#include "tests/support/temporary_folder.h"

namespace SharedClasses::tests {
namespace {

bool hasConnectionTo(const std::string& url) {
  const TemporaryFolder folder;
  std::filesystem::create_directory(folder.path() + "/English.lproj");
  std::ofstream(folder.path() + "/English.lproj/Common.strings") << "\"keyLatestVersionURL\" = \"" + url + "\";\n";
  const MainBundle bundle(folder.path());
  return Utilities::hasNetworkConnection();
}

TEST(NetworkConnection, IsThereWhenTheHostOfTheAddressHasARoute) {
  struct Row {
    const char* name;
    const char* url;
    bool expected;
  };
  const Row rows[] = {
      {"number", "http://127.0.0.1/version", true},
      {"name, port and query", "https://localhost:8080?x", true},
      {"user", "http://me:secret@localhost/", true},
      {"nothing", "", false},
      {"no scheme", "localhost/version", false},
      {"no host", "http:///localhost", false},
      {"brackets that stay open", "http://[", false},
      {"name that cannot be", "http://a..b/", false},
      {"option", "http://--help/", false},
      {"number without a route", "http://255.255.255.255/", false},  // every host: only allowed to who asks for it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(hasConnectionTo(row.url), row.expected);
  }
}

TEST(NetworkConnection, IsNotThereOnAMachineWithoutRoutes) {
  bool isAlone = false;
  bool answer = true;
  std::thread([&] {
    isAlone = ::unshare(CLONE_NEWNET) == 0;
    answer = isAlone && hasConnectionTo("http://127.0.0.1/");
  }).join();
  if (!isAlone) {
    GTEST_SKIP() << "needs the right to make a network of its own";
  }
  EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace SharedClasses::tests
