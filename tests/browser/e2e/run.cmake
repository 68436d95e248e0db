# Runs the browser test (browser.test.mjs) as CTest's browser_e2e: installs its pinned npm
# packages from the lock file when they are missing (a fresh machine; scripts/deps does the same),
# then node's own test runner, one case at a time. The programs come in as -D definitions.
set(_dir ${CMAKE_CURRENT_LIST_DIR})
if(NOT EXISTS ${_dir}/node_modules/puppeteer-core)
  execute_process(COMMAND npm ci --silent --no-audit --no-fund WORKING_DIRECTORY ${_dir} RESULT_VARIABLE _npm)
  if(NOT _npm EQUAL 0)
    message(FATAL_ERROR "npm ci in ${_dir} failed (is the npm registry reachable?)")
  endif()
endif()
set(ENV{KTN_BRIDGE_SERVER} ${BRIDGE_SERVER})
set(ENV{KTN_BROWSER_HOST} ${BROWSER_HOST})
set(ENV{KTN_EXTENSION} ${EXTENSION})
execute_process(COMMAND node --test --test-concurrency=1 WORKING_DIRECTORY ${_dir} RESULT_VARIABLE _node)
if(NOT _node EQUAL 0)
  message(FATAL_ERROR "the browser test failed")
endif()
