alter trigger hist_after enable
