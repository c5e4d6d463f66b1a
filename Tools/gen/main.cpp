// Rewrites the sprites, the sound and the icon from their sources:
//   pomuriko_artgen <source tree> <file in Tools/>...
// The files named are those the build ships; when the sources give other
// files in Tools/, nothing is written. Files whose bytes are already right
// are left alone, so their dates stay.
#include "art.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: pomuriko_artgen <source tree> <file in Tools/>...\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::set<std::string> shipped;
    for (int i = 2; i < argc; ++i) shipped.insert(std::string("Tools/") + argv[i]);
    try {
        const std::vector<pomuriko::art::GeneratedFile> files = pomuriko::art::GenerateAll(root);
        std::set<std::string> generated;
        for (const auto& file : files)
            if (file.path.starts_with("Tools/")) generated.insert(file.path);
        if (generated != shipped) {
            std::cerr << "the sources give other files in Tools/ than the build's list (cmake/assets.cmake)\n";
            return 1;
        }
        for (const auto& file : files) {
            const std::filesystem::path path = root / file.path;
            std::ifstream in(path, std::ios::binary);
            const pomuriko::art::Bytes old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (in && old == file.bytes) {
                std::cout << "unchanged " << file.path << '\n';
                continue;
            }
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
            if (!out) {
                std::cerr << "cannot write " << path << '\n';
                return 1;
            }
            std::cout << "wrote " << file.path << " (" << file.bytes.size() << " bytes)\n";
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
