<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>banner</title>
<style>
  body { margin: 0; background: #1d1140; color: #ffffff; font-size: 28px; }
  .strip { padding: 12px 16px; }
  .logo { width: 96px; height: 96px; float: left; margin-right: 16px; }
  a { color: #ffd75a; }
</style>
</head>
<body>
<div class="strip">
  <img class="logo" src="logo.svg" width="96" height="96">
  <div>マグショット　自分の顔が敵になる</div>
  <div><a href="https://example.com/store?id=mugshot">ストアで見る</a></div>
</div>
</body>
</html>
