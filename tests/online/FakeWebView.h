#pragma once
// A page surface that records what it was asked, in order.

#include <memory>
#include <string>
#include <vector>

#include "online/WebView.h"

class TFakeWebView : public IWebView {
public:
    // Shared with the test, which keeps reading it after the window has freed the view.
    struct TRecord {
        std::vector<std::wstring> Calls;
        bool Destroyed = false;
    };
    explicit TFakeWebView(std::shared_ptr<TRecord> record) : FRecord(std::move(record)) {}
    ~TFakeWebView() override { FRecord->Destroyed = true; }

    bool Navigate(const std::wstring& url) override {
        FRecord->Calls.push_back(L"navigate " + url);
        return true;
    }
    void Stop() override { FRecord->Calls.push_back(L"stop"); }
    bool RunScript(const std::wstring& script) override {
        FRecord->Calls.push_back(L"script " + script);
        return true;
    }
    void SetBounds(int left, int top, int width, int height) override {
        FRecord->Calls.push_back(L"bounds " + std::to_wstring(left) + L"," + std::to_wstring(top) + L"," +
                                 std::to_wstring(width) + L"x" + std::to_wstring(height));
    }

private:
    std::shared_ptr<TRecord> FRecord;
};
