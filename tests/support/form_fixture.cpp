#include "support/form_fixture.h"

#include <QDir>

#include "platform/file_io.h"

namespace velko::test {

FormTest::FormTest() {
    dir_path_ = std::filesystem::path(dir_.path().toStdString());
    old_cwd_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    port.add_device("/dev/fake1");
    locator.map[1] = "/dev/fake1";
}

FormTest::~FormTest() {
    form_.reset();
    QDir::setCurrent(old_cwd_);
}

void FormTest::write_file(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(write_file_atomically(dir_path_ / name, bytes).ok);
}

std::optional<std::string> FormTest::read_file(const std::string& name) const {
    return read_whole_file(dir_path_ / name);
}

void FormTest::restart() {
    form_.reset();
}

Form1& FormTest::form() {
    if (!form_)
        form_ = std::make_unique<Form1>(platform);
    return *form_;
}

bool FormTest::run_start(std::int64_t limit_ms) {
    form().startbutton_Click();
    return clock.run_until([this] { return !form().start.running(); }, limit_ms);
}

Form1& FormTest::load() {
    form().Form_Load();
    // The event loop's first turn after the window is shown.
    clock.advance_by(0);
    return *form_;
}

}  // namespace velko::test
