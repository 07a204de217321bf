/* libtarvel.so is made of the tarvel_core archive; this file only gives the target a source. */
