// The XML parser on Windows: XmlLite, which ships with the system. The
// toolchain has its header but no import library, so the reader factory is
// looked up in the system's xmllite.dll at run time.
#include <windows.h>

#include <objbase.h>
#include <xmllite.h>

#include <string>
#include <utility>
#include <vector>

#include "host/xml_tree.h"

namespace gw::testing {

namespace {

using CreateXmlReaderFn = HRESULT(WINAPI *)(REFIID, void **, IMalloc *);

std::wstring widen(const std::string &s) {
    if (s.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    w.resize(static_cast<size_t>(n - 1));
    return w;
}

std::string narrow(const wchar_t *w) {
    if (!w || !*w) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

// From the system directory by full path, so that no xmllite.dll placed
// beside the program is picked up instead. Loaded once, kept for the
// process's life.
CreateXmlReaderFn reader_factory() {
    static CreateXmlReaderFn fn = []() -> CreateXmlReaderFn {
        wchar_t dir[MAX_PATH];
        UINT n = GetSystemDirectoryW(dir, MAX_PATH);
        if (n == 0 || n >= MAX_PATH) return nullptr;
        std::wstring path(dir, n);
        path += L"\\xmllite.dll";
        HMODULE lib = LoadLibraryW(path.c_str());
        if (!lib) return nullptr;
        return reinterpret_cast<CreateXmlReaderFn>(
            reinterpret_cast<void *>(GetProcAddress(lib, "CreateXmlReader")));
    }();
    return fn;
}

// The whole file in a memory stream; null when it cannot be read.
IStream *file_stream(const std::string &path) {
    std::wstring w = widen(path);
    if (w.empty()) return nullptr;
    HANDLE f = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return nullptr;
    LARGE_INTEGER size{};
    IStream *stream = nullptr;
    if (GetFileSizeEx(f, &size) && size.QuadPart < 256 * 1024 * 1024) {
        auto bytes = static_cast<SIZE_T>(size.QuadPart);
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes ? bytes : 1);
        void *p = mem ? GlobalLock(mem) : nullptr;
        DWORD got = 0;
        bool ok = p && (bytes == 0 ||
                        (ReadFile(f, p, static_cast<DWORD>(bytes), &got, nullptr) && got == bytes));
        if (p) GlobalUnlock(mem);
        if (ok && SUCCEEDED(CreateStreamOnHGlobal(mem, TRUE, &stream))) {
            ULARGE_INTEGER exact;
            exact.QuadPart = bytes;
            stream->SetSize(exact);
        } else if (mem) {
            GlobalFree(mem);
        }
    }
    CloseHandle(f);
    return stream;
}

template <typename T> struct Releaser {
    T *p = nullptr;
    ~Releaser() {
        if (p) p->Release();
    }
};

} // namespace

XmlElementNode *parse_xml_file(const std::string &path) {
    CreateXmlReaderFn create = reader_factory();
    if (!create) return nullptr;
    Releaser<IStream> stream{file_stream(path)};
    if (!stream.p) return nullptr;
    Releaser<IXmlReader> reader;
    if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void **>(&reader.p), nullptr)))
        return nullptr;
    // No DTD processing: the file is read as it stands.
    reader.p->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (FAILED(reader.p->SetInput(stream.p))) return nullptr;

    XmlTreeBuilder builder;
    // Where each open element started. Some XmlLite versions, at the end of
    // a truncated file, close the elements still open with end nodes at
    // their start positions, or report the last element again and again,
    // instead of failing. In a real document every element starts after
    // the one before it, and no end tag sits where its start tag does.
    std::vector<std::pair<UINT, UINT>> starts;
    std::pair<UINT, UINT> last_start{0, 0};
    auto position = [&] {
        UINT line = 0, column = 0;
        reader.p->GetLineNumber(&line);
        reader.p->GetLinePosition(&column);
        return std::make_pair(line, column);
    };
    XmlNodeType type;
    HRESULT hr;
    while ((hr = reader.p->Read(&type)) == S_OK) {
        if (type == XmlNodeType_Element) {
            auto at_start = position();
            if (at_start <= last_start) return nullptr; // not moving on: truncated
            last_start = at_start;
            const wchar_t *name = nullptr;
            if (FAILED(reader.p->GetQualifiedName(&name, nullptr))) return nullptr;
            bool empty = reader.p->IsEmptyElement() != FALSE;
            builder.start_element(narrow(name));
            HRESULT at = reader.p->MoveToFirstAttribute();
            while (at == S_OK) {
                const wchar_t *an = nullptr;
                const wchar_t *av = nullptr;
                if (FAILED(reader.p->GetQualifiedName(&an, nullptr)) ||
                    FAILED(reader.p->GetValue(&av, nullptr)))
                    return nullptr;
                builder.attribute(narrow(an), narrow(av));
                at = reader.p->MoveToNextAttribute();
            }
            if (FAILED(at)) return nullptr;
            reader.p->MoveToElement();
            if (empty)
                builder.end_element();
            else
                starts.push_back(at_start);
        } else if (type == XmlNodeType_EndElement) {
            if (starts.empty() || starts.back() == position()) return nullptr; // truncated
            starts.pop_back();
            builder.end_element();
        }
    }
    if (FAILED(hr)) return nullptr; // not well-formed
    return builder.finish();
}

} // namespace gw::testing
