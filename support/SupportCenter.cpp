#include "support/SupportCenter.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "system/TextUtil.h"

// ---- The upload thread --------------------------------------------------------------

namespace {
std::string NewBoundary() {
    static const char digits[] = "0123456789abcdef";
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::string boundary = "--------DormeroBoundary";
    for (int i = 0; i < 24; ++i) boundary += digits[random() & 15];
    return boundary;
}
}  // namespace

TUploadThread* TUploadThread::Create(TSeams seams) {
    auto* thread = new TUploadThread();
    thread->FSeams = std::move(seams);
    thread->FBoundary = NewBoundary();
    thread->FContentType = MultipartContentType(thread->FBoundary);
    return thread;
}

bool TUploadThread::AddFile(const std::string& key, const std::wstring& fileName) {
    std::ifstream in(std::filesystem::path(fileName), std::ios::binary);
    if (!in) return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    FS.push_back({key, FileNameOf(fileName), ContentTypeOf(fileName), std::move(data)});
    return true;
}

void TUploadThread::AddParams(const std::string& key, const std::wstring& value) {
    FS.push_back({key, L"", "", WideToUtf8(value)});
}

bool TUploadThread::UpLoad(const std::wstring& url) {
    FUrl = url;
    if (!StartWorker(FSeams.Threads, [this] { Execute(); }, TWorkerPriority::wpNormal)) {
        delete this;
        return false;
    }
    return true;
}

std::wstring TUploadThread::GetResult() const { return Utf8ToWide(FResponseStream); }

void TUploadThread::Execute() {
    if (OnBeginUpload) OnBeginUpload(this);
    std::string answer;
    const bool ok = FSeams.Http && FSeams.Http->PostMultipart(FUrl, FContentType, MultipartBody(FBoundary, FS), answer);
    if (ok) FResponseStream = std::move(answer);
    else if (OnUploadError) FSeams.Ui->Synchronize([this] { OnUploadError(this); });
    FS.clear();
    if (OnEndUpload) FSeams.Ui->Synchronize([this] { OnEndUpload(this); });
    delete this;
}

// ---- The unread ids -----------------------------------------------------------------

void TUnreadIds::Set(std::vector<int32_t> ids) {
    std::lock_guard lock(FLock);
    FMsgIds = std::move(ids);
}

std::vector<int32_t> TUnreadIds::Get() const {
    std::lock_guard lock(FLock);
    return FMsgIds;
}

size_t TUnreadIds::Count() const {
    std::lock_guard lock(FLock);
    return FMsgIds.size();
}

void TUnreadIds::Clear() {
    std::lock_guard lock(FLock);
    FMsgIds.clear();
}

// ---- The controller -----------------------------------------------------------------

TFrmOrvaSupport::TFrmOrvaSupport(const std::wstring& guid, int32_t productId, const std::wstring& version, bool vip,
                                 const std::wstring& site, TSupportSeams seams)
    : FGUID(guid), FProduct(productId), FVersion(version), FVip(vip), FSite(site), FSeams(std::move(seams)) {}

TFrmOrvaSupport::~TFrmOrvaSupport() = default;

std::unique_ptr<TFrmOrvaSupport> TFrmOrvaSupport::InitOrvaSupport(const std::wstring& guid, int32_t productId,
                                                                  const std::wstring& version, bool vip,
                                                                  const std::wstring& site, TSupportSeams seams) {
    std::unique_ptr<TFrmOrvaSupport> support(new TFrmOrvaSupport(guid, productId, version, vip, site, std::move(seams)));
    if (support->FSeams.Poll) support->GetMessage();
    return support;
}

bool TFrmOrvaSupport::GetMessage() {
    // The poll thread works on copies and on the shared list only.
    const std::wstring url = PollAddress(FSite, FGUID);
    auto getText = FSeams.SupportGetText;
    auto postCount = FSeams.PostCount;
    std::shared_ptr<TUnreadIds> ids = FMsgIds;
    StartWorker(
        FSeams.Threads,
        [url, getText, postCount, ids] {
            const std::wstring text = getText ? getText(url) : std::wstring();
            ids->Set(ParseUnreadIds(text));
            if (postCount) postCount(ids->Count());
        },
        TWorkerPriority::wpNormal);
    return true;
}

void TFrmOrvaSupport::ShowForm() {
    if (!FForm) FForm = std::make_unique<TOrvaSupportForm>(*this);
    if (!FForm->wb1()) {
        // No embedded browser: the first page, with the user's parameters, in the user's browser.
        std::wstring page = FirstPageAddress(FSite, FMsgIds->Get());
        if (IsBareSupportPage(page, FSite)) page += UserParams(FForm->User());
        FSeams.Os->OpenOutside(page);
        FMsgIds->Clear();
        return;
    }
    FForm->Show();
    FMsgIds->Clear();
    FSeams.Os->BringToFront(*FForm);
}

// ---- The support window -------------------------------------------------------------

TOrvaSupportForm::TOrvaSupportForm(TFrmOrvaSupport& support) : TQorStdForm(L"OrvaSupportForm"), info(support) {
    SkinManager = info.Seams().SkinManager;
    ColorManager = info.Seams().ColorManager;
    CaptionHintManager = info.Seams().CaptionHintManager;
    SetCaption(L"Support Center");
    CaptionSet.Font = TFont{L"Tahoma", 9, DEFAULT_FONT_CHARSET, clWhite, fsBold};
    CaptionSet.Height = 30;
    CaptionSet.Logo = skCaptionLogo;
    FormBtns = fbClose;
    ClientWidth = 679;
    ClientHeight = 450;
    Position = TQorPosition::MainFormCenter;
    OnShow = [this](TQorComponent*) { FormShow(); };
    OnMessage = [this](TQorForm*, unsigned msg, uintptr_t wParam, intptr_t lParam, intptr_t&) {
        if (msg != kSupportUploadMsg) return false;
        HandleUploadMessage(wParam, lParam);
        return true;
    };
    FormCreate();
}

TOrvaSupportForm::~TOrvaSupportForm() { FormDestroy(); }

void TOrvaSupportForm::FormCreate() {
    // Placed when its window is made: a hidden start has no main window to centre over.
    if (!Os().MainWindowShownAtStart()) Position = TQorPosition::ScreenCenter;
    Os().Realise(*this);
    Os().SetIEEmulation();
    FOsVer = Os().OSVersionText();
    FWebView = Os().CreateWebView(*this, *this);
}

void TOrvaSupportForm::FormDestroy() { FWebView.reset(); }

TSupportUser TOrvaSupportForm::User() const {
    return {info.FGUID, info.FProduct, info.FVersion, FOsVer, info.FVip};
}

void TOrvaSupportForm::FormShow() {
    if (Finit) return;
    if (FWebView) FWebView->Navigate(FirstPageAddress(info.FSite, info.MsgIds()));
    Finit = true;
}

bool TOrvaSupportForm::wb1BeforeNavigate2(const std::wstring& url) {
    if (IsBareSupportPage(url, info.FSite)) {
        if (FWebView) FWebView->Navigate(url + UserParams(User()));
        return true;
    }
    switch (PseudoLinkOf(url)) {
        case TPseudoLink::plScreenshot: TakeScreenshot(); return true;
        case TPseudoLink::plAddImage: AddImage(); return true;
        case TPseudoLink::plAddFile: AddAttachment(); return true;
        case TPseudoLink::plNone: break;
    }
    return false;
}

void TOrvaSupportForm::wb1NavigateComplete2(const std::wstring&) {
    FUploadFileName.clear();
    ++FUploadGeneration;
}

void TOrvaSupportForm::TakeScreenshot() {
    Hide();
    Os().ProcessMessagesFor(250);
    const bool captured = Os().CapturePicture();
    Show();
    // A page can ask for a screenshot; only what the user has seen and agreed to goes up.
    if (!captured || !Os().ConfirmPictureSend(*this)) return;
    const std::wstring path = Os().SaveCapturedPicture();
    if (path.empty()) return;
    UploadSupportFile(path);
    // Read into the upload by now (or refused): the picture does not stay in the temporary folder.
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(path), ignored);
}

void TOrvaSupportForm::AddImage() {
    const std::wstring path = Os().ChooseFile(*this, kImageFilter);
    if (!path.empty()) UploadSupportFile(path);
}

void TOrvaSupportForm::AddAttachment() {
    const std::wstring path = Os().ChooseFile(*this, kArchiveFilter);
    if (!path.empty()) UploadSupportFile(path);
}

void TOrvaSupportForm::UploadSupportFile(const std::wstring& path) {
    if (!FUploadFileName.empty()) return;
    if (Os().FileSize(path) > kMaxUploadBytes) {
        Os().ShowError(L"The file can't be larger than 5M");
        return;
    }
    FUploadFileName = path;
    const uint64_t generation = ++FUploadGeneration;
    TUploadThread* thread = TUploadThread::Create(info.Seams().Upload);
    thread->Tag = generation;
    std::weak_ptr<int> alive = FAlive;
    // Runs on the worker: it only posts to the window, which lives until the program ends.
    thread->OnBeginUpload = [this, alive](TUploadThread* sender) {
        if (!alive.expired()) UploadStarted(sender);
    };
    thread->OnEndUpload = [this, alive](TUploadThread* sender) {
        if (!alive.expired()) UploadFinished(sender);
    };
    if (!thread->AddFile("file", path)) {
        Os().ShowError(path + L" can't be load");
        thread->Discard();
        FUploadFileName.clear();
        return;
    }
    if (!thread->UpLoad(UploadAddress(info.FSite))) FUploadFileName.clear();
}

void TOrvaSupportForm::UploadStarted(TUploadThread* sender) {
    Os().PostToWindow(*this, kSupportUploadMsg, 0, static_cast<intptr_t>(sender->Tag));
}

void TOrvaSupportForm::UploadFinished(TUploadThread* sender) {
    if (sender->Tag != FUploadGeneration) return;  // a navigation or a later upload took its place
    FUploadResult = sender->GetResult();
    if (FUploadResult.empty()) FUploadResult = kUploadFailureAnswer;
    Os().PostToWindow(*this, kSupportUploadMsg, 1, static_cast<intptr_t>(sender->Tag));
}

void TOrvaSupportForm::HandleUploadMessage(uintptr_t wParam, intptr_t lParam) {
    if (static_cast<uint64_t>(lParam) != FUploadGeneration) return;
    if (wParam == 0) {
        if (!FUploadFileName.empty()) RunPageScript(UploadBeginScript(FUploadFileName));
    } else if (wParam == 1) {
        if (FUploadFileName.empty() || FUploadResult.empty()) return;
        const std::wstring name = FUploadFileName;
        const std::wstring answer = FUploadResult;
        FUploadFileName.clear();
        RunPageScript(UploadCallbackScript(name, answer));
    }
}

void TOrvaSupportForm::RunPageScript(const std::wstring& script) {
    if (FWebView) FWebView->RunScript(script);
}
