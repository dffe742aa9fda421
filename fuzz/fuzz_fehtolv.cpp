// The error-text file "fehtolv" on any bytes: only codes below 100 land, at
// code + 1; index 0 stays empty; every text is a blank or a piece of the
// file; and the texts written back as a file read back the same.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/fehtolv.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    velko::ErrorTexts texts = velko::blank_error_texts();
    velko::apply_error_text_file(texts, bytes);
    check(texts[0].empty(), "index 0 was written");

    std::string file;
    bool quotes = false;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        const std::string& t = texts[i];
        check(t == " " || bytes.find(t) != std::string_view::npos,
              "a text is neither the blank nor from the file");
        if (t == " ")
            continue;  // what a file without the code gives as well
        quotes |= t.find('"') != std::string::npos;
        char code[8];
        std::snprintf(code, sizeof code, "%zX", i - 1);
        file += std::string(code) + ",\"" + t + "\"\r\n";
    }
    if (!quotes) {
        velko::ErrorTexts again = velko::blank_error_texts();
        velko::apply_error_text_file(again, file);
        check(again == texts, "texts change when written and read again");
    }
    return 0;
}
