# Installation of the library, header, pkg-config file and CMake package.
