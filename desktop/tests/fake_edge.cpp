// A stand-in for msedge.exe in the Wine check: writes its arguments, one a line, into the file named
// by REZOVA_FAKE_EDGE_LOG (beside its own name, which it writes first), then exits as a closed window would.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    return result;
}

}  // namespace

int main() {
    wchar_t logPath[4096];
    if (!GetEnvironmentVariableW(L"REZOVA_FAKE_EDGE_LOG", logPath, 4096)) return 2;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    FILE* log = _wfopen(logPath, L"ab");
    if (!log || !arguments) return 3;
    wchar_t self[4096];
    GetModuleFileNameW(nullptr, self, 4096);
    std::fprintf(log, "%s\n", utf8(self).c_str());
    for (int i = 1; i < count; ++i) std::fprintf(log, "%s\n", utf8(arguments[i]).c_str());
    std::fclose(log);
    Sleep(500);
    return 0;
}
