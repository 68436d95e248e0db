function(ktn_precompiled_headers name)
endfunction()
function(ktn_use_precompiled_headers target)
endfunction()
