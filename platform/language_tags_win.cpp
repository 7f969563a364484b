// Language tags resolved by the system's multi-language object (MLang). The
// object is created for each look-up and released after it.
#include "platform/locale_data.h"

#include <windows.h>
// windows.h first: the headers below rely on its types.

#include <mlang.h>
#include <objbase.h>
#include <oleauto.h>

#include <climits>
#include <string>

namespace platform {

namespace {

// {275C23E2-3747-11D0-9FEA-00AA003F8646}
const CLSID kMultiLanguageClass = {
    0x275C23E2, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
// {275C23E1-3747-11D0-9FEA-00AA003F8646}
const IID kMultiLanguageInterface = {
    0x275C23E1, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};

// COM for the look-up's duration, on whichever thread converts the message;
// a thread already in another apartment mode is used as it is.
class ComScope {
  public:
    ComScope() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComScope(const ComScope &) = delete;
    ComScope &operator=(const ComScope &) = delete;

  private:
    HRESULT hr_;
};

} // namespace

unsigned lcid_from_language_tag(const std::string &tag) {
    if (tag.size() > 256) return 0;
    std::wstring wide(tag.size() + 1, L'\0');
    int units = tag.empty()
                    ? 0
                    : MultiByteToWideChar(CP_ACP, 0, tag.data(), static_cast<int>(tag.size()),
                                          wide.data(), static_cast<int>(wide.size()));
    if (!tag.empty() && units <= 0) return 0;
    wide.resize(static_cast<size_t>(units));

    ComScope com;
    IMultiLanguage *ml = nullptr;
    if (FAILED(CoCreateInstance(kMultiLanguageClass, nullptr, CLSCTX_INPROC_SERVER,
                                kMultiLanguageInterface, reinterpret_cast<void **>(&ml))) ||
        !ml)
        return 0;
    LCID lcid = 0;
    BSTR bstr = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (bstr) {
        if (FAILED(ml->GetLcidFromRfc1766(&lcid, bstr))) lcid = 0;
        SysFreeString(bstr);
    }
    ml->Release();
    return static_cast<unsigned>(lcid);
}

} // namespace platform
