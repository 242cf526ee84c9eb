// assetcheck PROJECT: prints every problem of an asset project, one per
// line. Exit status 0 when the project is clean, 1 when it is not, 2 for a
// wrong command line.
#include <cstdio>
#include <string>

#include "tools/assetcheck/AssetCheck.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: assetcheck PROJECT\n");
        return 2;
    }
    const std::vector<std::string> problems = Tools::CheckAssetProject(argv[1]);
    for (const std::string& problem : problems)
        std::printf("%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}
