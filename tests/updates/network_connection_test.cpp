#include "updates/network_connection.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>

#include <thread>
#include <tuple>

#include "platform/routes.h"
#include "tests/support/fork.h"
#include "tests/support/main_bundle.h"
#include "tests/support/temporary_folder.h"

namespace SharedClasses::tests {
namespace {

bool hasConnectionTo(const std::string& url) {
  const TemporaryFolder folder;
  folder.write("English.lproj/Common.strings", "\"keyLatestVersionURL\" = \"" + url + "\";\n");
  const MainBundle bundle(folder.path());
  return Utilities::hasNetworkConnection();
}

TEST(NetworkConnection, IsThereWhenTheHostOfTheAddressHasARoute) {
  const std::tuple<const char*, const char*, bool> rows[] = {
      {"number", "http://127.0.0.1/version", true},
      {"name, port and query", "https://localhost:8080?x", true},
      {"user", "http://me:secret@localhost/", true},
      {"brackets, a third slash", "http:///[127.0.0.1]:80/", true},
      {"nothing", "", false},
      {"no scheme", "localhost/version", false},
      {"other scheme", "ftp://localhost/", false},
      {"scheme in capitals", "HTTP://localhost/", false},
      {"no host", "http:////localhost", false},
      {"brackets that stay open", "http://[127.0.0.1", false},
      {"name that cannot be", "http://a..b/", false},
      {"option", "http://--help/", false},
      {"number without a route", "http://255.255.255.255/", false},  // every host: only allowed to who asks for it
  };
  for (const auto& [name, url, expected] : rows) {
    EXPECT_EQ(hasConnectionTo(url), expected) << name;
  }
}

TEST(NetworkConnection, GoesByTheRoutesAndTheToolsOfTheMachineAndLeavesNoProcess) {
  constexpr int kNotAllowed = 77;
  const struct {
    const char* name;
    int network;
    const char* tool;  // that is another in this row
    const char* script;
    bool expected;
    const char* url = "http://127.0.0.1/";
  } rows[] = {{"no routes", CLONE_NEWNET, nullptr, "", false},
              {"no tool", 0, "/usr/bin/timeout", "#!/missing", false},
              {"lookup without end", 0, "/usr/bin/getent", "#!/bin/sh\nexec sleep 300", false},
              {"zone, second address", 0, "/usr/bin/getent",
               "#!/bin/sh\ntest \"$3\" = fe80::1%lo && echo '255.255.255.255 RAW' && echo '127.0.0.1 RAW'", true,
               "http://[fe80::1%25lo]/"}};
  bool isAllowed = true;
  for (const auto& row : rows) {
    const int status = statusInFork([&row] {
      const TemporaryFolder folder;
      const std::string tool = folder.write("tool", row.script);
      std::filesystem::permissions(tool, std::filesystem::perms(0755));
      const int own = CLONE_NEWNS | row.network;
      if ((::unshare(CLONE_NEWUSER | own) != 0 && ::unshare(own) != 0) ||
          ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          (row.tool != nullptr && ::mount(tool.c_str(), row.tool, nullptr, MS_BIND, nullptr) != 0)) {
        return kNotAllowed;
      }
      ::prctl(PR_SET_CHILD_SUBREAPER, 1);  // whatever a child leaves behind becomes ours
      std::thread([&row] { EXPECT_EQ(hasConnectionTo(row.url), row.expected); }).join();
      EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a process is left";
      return HasFailure() ? 1 : 0;
    });
    isAllowed = isAllowed && status != kNotAllowed;
    EXPECT_TRUE(status == 0 || status == kNotAllowed) << row.name;
  }
  if (!isAllowed) {
    GTEST_SKIP() << "some rows need the right to make mounts and a network of their own";
  }
}

TEST(Routes, AreKnownForNumbersOnly) {
  std::ifstream ownAddresses("/proc/net/if_inet6");
  const std::string own(std::istreambuf_iterator<char>(ownAddresses), {});
  const std::tuple<std::string, bool> rows[] = {
      {"::1", own.find("00000000000000000000000000000001") != own.npos},
      {std::string("127.0.0.1\0.example", 18), false},
      {std::string("\0", 1), false},
      {"", false},
      {"localhost", false},
      {"fe80::1%nosuch", false},
  };
  for (const auto& [address, expected] : rows) {
    EXPECT_EQ(platform::hasRoute(address), expected) << address;
  }
}

}  // namespace
}  // namespace SharedClasses::tests
