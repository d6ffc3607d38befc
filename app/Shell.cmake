pelmo_library(pelmo_app DIRS shell shell/datas shell/xiti device local DEPS pelmo_framework pf_store pf_net pf_device)
