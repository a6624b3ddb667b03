#include "engine/platform/texture.h"

#include <filesystem>
#include <system_error>

#include <QByteArray>
#include <QFile>
#include <QImageReader>

namespace zovrik::platform {

std::shared_ptr<Texture> Texture::load(const std::string& fileName) {
    if (fileName.empty()) return nullptr;
    const QString name =
        QFile::decodeName(QByteArray(fileName.data(), static_cast<qsizetype>(fileName.size())));
    // The name decides the format first (TGA has no signature to recognise it by); a file whose
    // name says one format and whose content another is then read by its content.
    QImage image = QImageReader(name).read();
    if (image.isNull()) {
        QImageReader byContent(name);
        byContent.setDecideFormatFromContent(true);
        image = byContent.read();
    }
    if (image.isNull()) return nullptr;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
    return std::shared_ptr<Texture>(new Texture(image.convertToFormat(QImage::Format_RGBA8888),
                                                ec ? fileName : absolute.lexically_normal().string()));
}

}  // namespace zovrik::platform
