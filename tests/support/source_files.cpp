/*
 * Reads a file under VAULTMERE_SOURCE_DIR whole, in binary mode; a file that cannot be opened
 * fails the current test and returns empty.
 */
#include "support/source_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

std::string ReadSourceFile(const std::string& relative) {
    const std::string path = std::string(VAULTMERE_SOURCE_DIR) + "/" + relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return std::string();
    }
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
