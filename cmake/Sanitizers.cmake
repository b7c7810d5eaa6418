if(TAVELMIR_SANITIZE)
  # Any report ends the process with a failure so that ctest sees it.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
