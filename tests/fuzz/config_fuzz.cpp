// LoadConfig over arbitrary settings-file bytes; whatever it read must be saved
// and loaded again to the same record.
#include <cstdlib>

#include "settings/Config.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/settings/SettingsFakes.h"

namespace {

const std::wstring kFile = L"C:\\Dormero\\config.ini";

struct TFuzzSeams : TFakeConfigSeams {
    TConfigStore Store() {
        return TConfigStore(Seams([] { return EncodeDate(2026, 12, 13) + EncodeTime(8, 30, 15); }));
    }
};

void Exercise(std::string bytes, bool german) {
    TFuzzSeams s;
    if (german) s.Locale.Settings = GermanFormats();
    s.Files.Files[kFile] = std::move(bytes);
    TConfig config;
    config.ConfigFile = kFile;
    TShutDownTask task;
    s.Store().LoadConfig(config, task);

    TEditorValues controls = FakeEditorValues();
    controls.Action = static_cast<TShutAction>(config.Aciton);
    if (!s.Store().SaveConfig(config, task, controls)) std::abort();
    // Nothing is written that the reader would refuse.
    if (s.Files.Files.at(kFile).size() > kMaxSettingsFileBytes) std::abort();
    TConfig again;
    again.ConfigFile = kFile;
    TShutDownTask againTask;
    s.Store().LoadConfig(again, againTask);
    if (again.Unreadable || again.Language != config.Language || again.MsgIDs != config.MsgIDs ||
        again.started != config.started || againTask.weekly != task.weekly || againTask.monthly != task.monthly ||
        again.UnreadablePsw != config.UnreadablePsw ||
        again.UnreadableEnabPsw != config.UnreadableEnabPsw)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes = FuzzBytes(data, size);
    Exercise(std::string(bytes), (size & 1) != 0);
    Exercise(WithUtf16Mark(bytes), (size & 1) == 0);
    Exercise("\xEF\xBB\xBF" + std::string(bytes), (size & 2) != 0);
    return 0;
}
