// The file writer of the web page: the page has no file system of its own, so the file is kept
// in memory and, once whole, handed to the page, which offers it as a download at the end of the
// run. Built only with emscripten, in place of the POSIX writer.

#include <emscripten.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "appfile/file_writer.hpp"

// The page holds the file of the run until the run has ended.
EM_JS(void, obc_page_file_saved, (const char* name, const char* bytes, int size),
      { obcPage.fileSaved(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });

namespace obc {
namespace {

class PageFileWriter final : public FileWriter {
public:
    FileResult open(FolderHandle /*folder*/, const std::string& path) override {
        // The page has one folder only: a name in any other names a folder that is not there.
        if (path.find('/') != std::string::npos) {
            const FileStep step = FileStep::directory;
            return FileFailure{{messageForError(ENOENT, step), step}, std::nullopt};
        }
        name_ = path;
        return std::nullopt;
    }

    FileResult write(std::string_view bytes) override {
        content_.append(bytes);
        return std::nullopt;
    }

    FileResult close() override {
        obc_page_file_saved(name_.c_str(), content_.data(), static_cast<int>(content_.size()));
        return std::nullopt;
    }

private:
    std::string name_;
    std::string content_;
};

}  // namespace

std::unique_ptr<FileWriter> makeFileWriter() {
    return std::make_unique<PageFileWriter>();
}

}  // namespace obc
