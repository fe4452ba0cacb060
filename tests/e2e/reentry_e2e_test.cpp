// A host that calls back into the library while a call is running, from its
// callback or from a window procedure that the report's message pump
// dispatches, and a host that makes its first calls from two threads at once.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/win32/win32_handles.h"
#include "tests/e2e/e2e_support.h"

namespace wifi::e2e {
namespace {

constexpr const wchar_t* kStyleSheetOn =
    L"<Capabilities><Capability><Name>XSLTPATH</Name><Value>style.xsl</Value></Capability>"
    L"<Capability><Name>GENREG</Name><Value>1</Value></Capability></Capabilities>";
constexpr const wchar_t* kStyleSheetElement = L"<RC_XSLT_TAG>style.xsl</RC_XSLT_TAG>";
constexpr const wchar_t* kDriversElement = L"<RC_FILE_TAG CLEANUP=\"1\">TEMP\\RegOutput_Drivers.xml</RC_FILE_TAG>";
constexpr UINT kReenterMessage = WM_APP + 1;

bool Has(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }
bool Complete(const std::wstring& report) {
  const std::wstring end = L"</WiFiProvider>\n";
  return report.size() > end.size() && report.compare(report.size() - end.size(), end.size(), end) == 0;
}

// Runs `reentry` once, at the first notification (the report's start).
class ReenteringCallback final : public IProviderCallback {
 public:
  std::uint32_t Notify(ProviderNotification* /*notification*/) override {
    ++notifications;
    if (reentry) std::exchange(reentry, nullptr)();
    return 0;
  }
  std::function<void()> reentry;
  int notifications = 0;
};

std::function<void()> windowReentry;

LRESULT CALLBACK ReenteringWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReenterMessage && windowReentry) {
    std::exchange(windowReentry, nullptr)();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of the test's thread with one message waiting for it; the
// report's registry walk dispatches it at its first key.
class PendingWindowMessage {
 public:
  PendingWindowMessage() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReenteringWindow;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"WiFiProviderReentry";
    RegisterClassW(&windowClass);
    window_ = CreateWindowW(L"WiFiProviderReentry", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                            nullptr);
    EXPECT_NE(window_, nullptr);
    MSG stale;
    while (PeekMessageW(&stale, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(PostMessageW(window_, kReenterMessage, 0, 0));
  }
  PendingWindowMessage(const PendingWindowMessage&) = delete;
  PendingWindowMessage& operator=(const PendingWindowMessage&) = delete;
  ~PendingWindowMessage() {
    if (window_ != nullptr) DestroyWindow(window_);
  }

 private:
  HWND window_ = nullptr;
};

class ReentryE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSimulator(Simulator::Full);
    UseScenario(L"");
    directory_.Enter();
    ASSERT_TRUE(CreateDirectoryW(L"TEMP", nullptr));  // the registry section writes there
  }
  ScopedDirectory directory_;
  // A key for the walk to visit, so that its message pump runs.
  ScopedKey adapterClass_{HKEY_LOCAL_MACHINE,
                          L"System\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\9997"};
};

TEST_F(ReentryE2E, CallsFromInsideARunningReport) {
  const struct {
    const char* name;
    bool fromWindow;     // else from the callback
    bool uninitializes;  // else the host asks for a report again
  } cases[] = {
      {"a window procedure dispatched by the walk calls Uninitialize", true, true},
      {"the callback calls Uninitialize", false, true},
      {"the callback calls GenerateReport", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProviderDll dll;
    ReenteringCallback callback;
    ASSERT_EQ(dll.RegisterCallbacks(&callback), 0u);
    ASSERT_EQ(dll.SetCapabilities(kStyleSheetOn, nullptr), 0u);
    std::wstring nestedReport;
    std::function<void()> reentry = [&] {
      if (c.uninitializes) {
        EXPECT_EQ(dll.Uninitialize(), 0u);
      } else {
        nestedReport = dll.Report();
      }
    };
    PendingWindowMessage message;
    (c.fromWindow ? windowReentry : callback.reentry) = reentry;

    const std::wstring report = dll.Report();
    EXPECT_FALSE(windowReentry || callback.reentry) << "the reentry never ran";
    // The running report finishes on the state it started with.
    EXPECT_TRUE(Complete(report)) << Narrow(report);
    EXPECT_TRUE(Has(report, kStyleSheetElement)) << Narrow(report);
    EXPECT_TRUE(Has(report, kDriversElement)) << Narrow(report);
    EXPECT_EQ(callback.notifications, c.uninitializes ? 4 : 8)
        << "ReportStarted and three stages, for the nested report too";

    const std::wstring after = dll.Report();
    if (c.uninitializes) {
      EXPECT_FALSE(Has(after, kStyleSheetElement)) << "the next call must meet a fresh provider";
    } else {
      EXPECT_EQ(nestedReport, report);
      EXPECT_EQ(after, report);
    }
    windowReentry = nullptr;
  }
}

TEST_F(ReentryE2E, TwoThreadsMakingTheFirstCallShareOneProvider) {
  constexpr int kRounds = 200;
  ProviderDll dll;
  ReenteringCallback callback;
  for (int round = 0; round < kRounds; ++round) {
    ASSERT_EQ(dll.Uninitialize(), 0u);
    const platform::win32::UniqueKernelHandle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(go);
    std::thread settings([&] {
      WaitForSingleObject(go.get(), INFINITE);
      dll.SetCapabilities(
          L"<Capabilities><Capability><Name>XSLTPATH</Name><Value>style.xsl</Value>"
          L"</Capability></Capabilities>",
          nullptr);
    });
    std::thread registration([&] {
      WaitForSingleObject(go.get(), INFINITE);
      dll.RegisterCallbacks(&callback);
    });
    SetEvent(go.get());
    settings.join();
    registration.join();
    // Both calls reached the same provider: the report has the style sheet
    // and the callback hears it.
    callback.notifications = 0;
    const std::wstring report = dll.Report();
    ASSERT_TRUE(Has(report, kStyleSheetElement)) << "round " << round;
    ASSERT_GT(callback.notifications, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace wifi::e2e
