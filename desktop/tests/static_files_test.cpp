// The built-in tree and the app-page handler: redirects, the page with its two scripts, files with
// their content types, and what the build put into the tree.
#include "static_files.h"

#include <gtest/gtest.h>

#include "test_host.h"

namespace {

// Compares what addPageScripts, contentTypeFor and builtInFile return with fixed text, then asks a
// running in-process host for the same files over HTTP. The two scripts are spelled out here byte
// for byte, so a change to the inserted text must be repeated in these constants. The label inside
// buildLine is the one TestHost::SetUp puts into the HostContext, and the page test passes it to
// addPageScripts as well, so the three places must agree.
const std::string keepAlive =
    "<script>setInterval(function(){fetch('/__alive',{cache:'no-store'}).catch(function(){})},5000);</script>";
const std::string buildLine =
    "<script>addEventListener('load',function(){var e=document.getElementById('about-build');if(e)e.textContent+=("
    "e.textContent?' \\u00b7 ':'')+\"Linux program 2026.12.19\"})</script>";

// Names the fixture for the HTTP tests below. Each of them gets its own server and temporary
// folders from TestHost.
class AppFiles : public TestHost {};

}  // namespace

TEST(AddPageScripts, PutsBothScriptsBeforeTheFirstClosingBody) {
    // The text holds a second closing tag inside a comment. The scripts must stand before the
    // first one, and what follows it stays as it was.
    EXPECT_EQ(addPageScripts("<p>a</p></body><!-- </body> -->", "Linux program 2026.12.19"),
              "<p>a</p>" + keepAlive + buildLine + "</body><!-- </body> -->");
    // With no closing body tag there is no place for the scripts, so the page comes back
    // unchanged.
    EXPECT_EQ(addPageScripts("<p>no end</p>", "x"), "<p>no end</p>");
}

TEST(AddPageScripts, WritesTheLabelAsAJsonString) {
    const std::string page = addPageScripts("</body>", "a \"quoted\" \\ label");
    // The searched text runs from the plus sign to the closing brackets, so it covers the whole
    // string literal with each quote and backslash escaped.
    EXPECT_NE(page.find("+\"a \\\"quoted\\\" \\\\ label\"})"), std::string::npos) << page;
}

TEST(ContentTypeFor, ForcesScriptJsonAndWasmTypesWhateverTheCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"ledger/ledger-app.js", "text/javascript; charset=utf-8"},
        {"ledger/APP.JS", "text/javascript; charset=utf-8"},
        {"x.mjs", "text/javascript; charset=utf-8"},
        {"data.json", "application/json"},
        {"a.WASM", "application/wasm"},
        {"lib/fonts/fonts.css", "text/css; charset=utf-8"},
        {"ledger/icons/icon.svg", "image/svg+xml"},
        {"icons/logo.png", "image/png"},
        {"lib/fonts/x.woff2", "font/woff2"},
        {"ledger/manifest.webmanifest", "application/manifest+json"},
        {"lib/fonts/OFL-Kalam.txt", "text/plain; charset=utf-8"},
        {"lib/fonts/README.md", "text/markdown; charset=utf-8"},
        {"dir.js\\name", "text/plain; charset=utf-8"},  // the extension is taken from the last segment
    };
    // The content is the same plain word for each row, so differences between the types come from
    // the path alone.
    for (const auto& [path, type] : cases) EXPECT_EQ(contentTypeFor(path, "text"), type) << path;
    // Without an extension the content decides: a doctype at the start makes it HTML.
    EXPECT_EQ(contentTypeFor("noextension", "<!DOCTYPE html><html>"), "text/html; charset=utf-8");
    // The explicit length of 3 is needed because the first byte is zero. Built from the bare
    // literal, the string would be empty.
    EXPECT_EQ(contentTypeFor("noextension", std::string("\x00\x01\x02", 3)), "application/octet-stream");
}

TEST(BuiltInTree, HoldsTheAppTheFontsTheLicencesAndTheRenderedIcons) {
    // A missing file is reported by its path and the loop goes on, so one run lists all that are
    // absent.
    for (const char* path :
         {"ledger/index.html", "ledger/ledger-app.js", "ledger/ledger-engine.js", "ledger/ledger-qb.js",
          "ledger/ledger-sheet.js", "ledger/manifest.webmanifest", "ledger/icons/icon.svg", "theme.js", "gate.js",
          "sw.js", "lib/fonts/fonts.css", "lib/fonts/README.md", "lib/fonts/OFL-IBM-Plex.txt", "lib/fonts/OFL-Kalam.txt",
          "lib/fonts/ibm-plex-sans-latin-400-normal.woff2", "lib/fonts/kalam-latin-ext-700-normal.woff2"})
        EXPECT_TRUE(builtInFile(path)) << path;
    for (const char* folder : {"ledger/icons/", "icons/"})
        for (const char* icon : {"apple-touch-icon.png", "icon-192.png", "icon-512.png", "icon-maskable-512.png"}) {
            const auto png = builtInFile(std::string(folder) + icon);
            // Stops the test here, because the next line dereferences the result.
            ASSERT_TRUE(png) << folder << icon;
            // These eight bytes are the PNG signature, which shows that the entry holds a real
            // image and not just a name.
            EXPECT_EQ(png->substr(0, 8), "\x89PNG\r\n\x1a\n");
        }
    EXPECT_TRUE(builtInFile("icons/logo.png"));
    EXPECT_NE(builtInFile("lib/fonts/OFL-Kalam.txt")->find("SIL Open Font License"), std::string::npos);
    // Every face that fonts.css names is in the tree.
    const std::string css(*builtInFile("lib/fonts/fonts.css"));
    // Each search starts one character after the last hit, so the loop moves on to the next
    // reference and ends when none is left.
    for (std::size_t at = css.find("url(./"); at != std::string::npos; at = css.find("url(./", at + 1)) {
        const std::size_t end = css.find(')', at);
        // The marker url(./ is six characters long, so the name starts at at + 6 and runs up to
        // the closing bracket: url(./x.woff2) gives x.woff2.
        const std::string name = css.substr(at + 6, end - at - 6);
        const auto font = builtInFile("lib/fonts/" + name);
        ASSERT_TRUE(font) << name;
        // WOFF2 files begin with these four bytes.
        EXPECT_EQ(font->substr(0, 4), "wOF2") << name;
    }
}

TEST_F(AppFiles, RootRedirectsToTheAppWithNoCache) {
    const HttpAnswer answer = get("/");
    // The redirect itself is checked, so the test client must hand back the 302 and not follow it.
    EXPECT_EQ(answer.status, 302);
    EXPECT_EQ(answer.header("Location"), "/ledger/");
    EXPECT_EQ(answer.header("Cache-Control"), "no-cache");
}

TEST_F(AppFiles, ServesThePageWithItsScriptsAtBothAddresses) {
    // The expected page is built from the stored file by the same function, so the test shows that
    // the handler adds the scripts and changes nothing else. The third address shows that a query
    // has no effect on which page is sent.
    const std::string expected = addPageScripts(*builtInFile("ledger/index.html"), "Linux program 2026.12.19");
    for (const char* path : {"/ledger/", "/ledger/index.html", "/ledger/?x=1"}) {
        const HttpAnswer answer = get(path);
        EXPECT_EQ(answer.status, 200) << path;
        EXPECT_EQ(answer.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(answer.header("Cache-Control"), "no-cache");
        EXPECT_EQ(answer.body, expected) << path;
        // addPageScripts returns a page without a closing body tag unchanged, and the comparison
        // above would still pass then. This line makes sure that the script is really there.
        EXPECT_NE(answer.body.find(keepAlive), std::string::npos);
    }
}

TEST_F(AppFiles, ServesFilesWithTheirTypesAndNoCache) {
    const HttpAnswer script = get("/theme.js");
    EXPECT_EQ(script.status, 200);
    EXPECT_EQ(script.header("Content-Type"), "text/javascript; charset=utf-8");
    EXPECT_EQ(script.header("Cache-Control"), "no-cache");
    EXPECT_EQ(script.body, *builtInFile("theme.js"));
    EXPECT_EQ(get("/lib/fonts/ibm-plex-mono-latin-400-normal.woff2").header("Content-Type"), "font/woff2");
    EXPECT_EQ(get("/ledger/icons/icon-192.png").header("Content-Type"), "image/png");
    // HEAD must give the length that GET would send, but no body.
    const HttpAnswer head = send("HEAD", "/theme.js");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Length"), std::to_string(builtInFile("theme.js")->size()));
    EXPECT_EQ(head.body, "");
}

TEST_F(AppFiles, MissingFilesAre404AndFoldersGetTheirSlash) {
    const HttpAnswer missing = get("/ledger/nothing.js");
    EXPECT_EQ(missing.status, 404);
    // An error answer carries the header too, so a browser asks again once the file exists.
    EXPECT_EQ(missing.header("Cache-Control"), "no-cache");
    EXPECT_EQ(get("/lib/fonts/").status, 404);  // folders are not listed
    const HttpAnswer folder = get("/lib/fonts");
    EXPECT_EQ(folder.status, 301);
    // The address is relative to the requested one: fonts/ seen from /lib/fonts leads to
    // /lib/fonts/, and ledger/ seen from /ledger leads to /ledger/.
    EXPECT_EQ(folder.header("Location"), "fonts/");
    EXPECT_EQ(get("/ledger").header("Location"), "ledger/");
}
